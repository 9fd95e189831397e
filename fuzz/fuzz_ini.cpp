// The INI reader and writer on any file, in any encoding: no crash, no
// sanitizer report, and each write does what it says: the value reads back,
// every other value reads as before, and the file holds exactly the contents
// that the write computes, in the file's encoding. A batch of writes leaves
// the contents that single writes one after another give, up to the first
// value that the file cannot hold. Decoding a file and encoding it again
// gives its bytes back, whatever they are.
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vel;

namespace {

std::string Folder;

void RemoveFolder() {
    if (!Folder.empty()) {
        unlink((Folder + "/f.ini").c_str());
        rmdir(Folder.c_str());
    }
}

const std::string& FilePath() {
    static const std::string path = [] {
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/velini.XXXXXX" : "/tmp/velini.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        Folder = pattern;
        std::atexit(RemoveFolder);
        return Folder + "/f.ini";
    }();
    return path;
}

std::string ReadFile(const std::string& Path) {
    std::string text;
    if (FILE* f = std::fopen(Path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(f);
    }
    return text;
}

void WriteFile(const std::string& Path, const std::string& Text) {
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (f == nullptr || std::fwrite(Text.data(), 1, Text.size(), f) != Text.size()) {
        std::abort();
    }
    std::fclose(f);
}

// Names that the program uses, in other cases too, or any short text.
std::string Name(FuzzedDataProvider& Data) {
    static const char* const Known[] = {"Window",    "window",    "PANELHOLE", "Cfg",  "Count",
                                        "FileName1", "filename1", "Top",       "Left", ""};
    if (Data.ConsumeBool()) {
        return Known[Data.ConsumeIntegralInRange<std::size_t>(0, std::size(Known) - 1)];
    }
    return Data.ConsumeRandomLengthString(12);
}

void Check(bool Condition) {
    if (!Condition) {
        std::abort();
    }
}

// The file's contents: any bytes, after a byte-order mark or not, or text
// encoded in UTF-16.
std::string Contents(FuzzedDataProvider& Data) {
    static const char* const Marks[] = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
    const std::size_t mark = Data.ConsumeIntegralInRange<std::size_t>(0, std::size(Marks) - 1);
    const bool encoded = Data.ConsumeBool();
    const std::string body = Data.ConsumeRandomLengthString(4096);
    if (encoded && mark == 1) {
        return EncodeIniContents({TTextEncoding::Utf16Le, body, ""});
    }
    if (encoded && mark == 2) {
        return EncodeIniContents({TTextEncoding::Utf16Be, body, ""});
    }
    return Marks[mark] + body;
}

// Whether a file in Encoding can take the value under these names.
bool Holds(TTextEncoding Encoding, const std::string& Section, const std::string& Ident,
           const std::string& Value) {
    return IniWritable(Section, Ident, Value) && IniCanHold(Encoding, Section) &&
           IniCanHold(Encoding, Ident) && IniCanHold(Encoding, Value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Bytes, std::size_t Size) {
    FuzzedDataProvider data(Bytes, Size);
    const std::string& path = FilePath();
    if (data.ConsumeBool()) {
        const std::string contents = Contents(data);
        Check(EncodeIniContents(DecodeIniContents(contents)) == contents);
        WriteFile(path, contents);
    } else {
        unlink(path.c_str());
    }
    TIniFile ini(path);
    for (int op = 0; op < 6 && data.remaining_bytes() > 0; ++op) {
        const std::string section = Name(data);
        const std::string key = Name(data);
        switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0: {
            // Reading an integer agrees with reading the text.
            const std::int32_t fallback = data.ConsumeIntegral<std::int32_t>();
            const std::string text = ini.ReadString(section, key, "\n");
            std::int32_t parsed = 0;
            const std::int32_t expected = ParseIniInteger(text, parsed) ? parsed : fallback;
            Check(ini.ReadInteger(section, key, fallback) == expected);
            break;
        }
        case 1: {
            // The section's values are what reading each key gives, the first of a name counting.
            const auto values = ini.ReadSectionValues(section);
            for (std::size_t i = 0; i < values.size() && i < 8; ++i) {
                bool first = true;
                for (std::size_t j = 0; j < i; ++j) {
                    first = first && !SameIniName(values[j].first, values[i].first);
                }
                if (first) {
                    Check(ini.ReadString(section, values[i].first, "\n") == values[i].second);
                }
            }
            break;
        }
        case 2: {
            // A batch, in the order given; the first two names start it.
            TIniContents expected = DecodeIniContents(ReadFile(path));
            const TTextEncoding encoding = expected.Encoding;
            TIniBatch batch(path);
            bool refused = false;
            bool unheld = false; // a value the encoding cannot hold: no later one is written
            std::string s = section;
            std::string k = key;
            for (int i = data.ConsumeIntegralInRange(1, 5); i > 0 && !refused; --i) {
                const std::string value = data.ConsumeRandomLengthString(16);
                try {
                    batch.WriteString(s, k, value);
                } catch (const Exception& e) {
                    Check(e.Message == path + " に書き込めません");
                    refused = true;
                }
                Check(refused == !IniWritable(s, k, value));
                if (!refused && !unheld) {
                    if (Holds(encoding, s, k, value)) {
                        expected.Text = IniWithValue(expected.Text, s, k, value);
                    } else {
                        unheld = true;
                    }
                }
                s = Name(data);
                k = Name(data);
            }
            if (!refused) {
                try {
                    batch.UpdateFile();
                    Check(!unheld);
                } catch (const Exception& e) {
                    Check(unheld && e.Message == path + " に書き込めません");
                }
            }
            Check(ReadFile(path) == EncodeIniContents(expected));
            break;
        }
        default: {
            const std::string value = data.ConsumeBool()
                                          ? std::to_string(data.ConsumeIntegral<std::int32_t>())
                                          : data.ConsumeRandomLengthString(64);
            const std::string otherSection = Name(data);
            const std::string otherKey = Name(data);
            const std::string before = ReadFile(path);
            TIniContents contents = DecodeIniContents(before);
            const std::string otherBefore = ini.ReadString(otherSection, otherKey, "\n");
            try {
                ini.WriteString(section, key, value);
            } catch (const Exception& e) {
                Check(!Holds(contents.Encoding, section, key, value));
                Check(e.Message == path + " に書き込めません");
                Check(ReadFile(path) == before);
                break;
            }
            Check(Holds(contents.Encoding, section, key, value));
            contents.Text = IniWithValue(contents.Text, section, key, value);
            Check(ReadFile(path) == EncodeIniContents(contents));
            Check(ini.ReadString(section, key, "\n") == value);
            if (!SameIniName(section, otherSection) || !SameIniName(key, otherKey)) {
                Check(ini.ReadString(otherSection, otherKey, "\n") == otherBefore);
            }
            break;
        }
        }
    }
    return 0;
}
