#include "platform/IniFiles.h"

#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace vel {

namespace {

// An unreadable file reads as a missing one.
TIniContents ReadContents(const std::string& FileName) {
    std::string bytes;
    (void)ReadWholeFile(FileName, bytes);
    return DecodeIniContents(std::move(bytes));
}

// The whole file, to be changed and written back; throws the write error when
// the file exists but cannot be read, as what it holds could not be kept.
TIniContents ContentsToChange(const std::string& FileName) {
    std::string bytes;
    if (ReadWholeFile(FileName, bytes) == TReadResult::Unreadable) {
        ThrowWriteError(FileName);
    }
    return DecodeIniContents(std::move(bytes));
}

// A name or value of the program (UTF-8) as the INI text of a file in
// Encoding holds it; none when the file cannot hold it.
std::optional<std::string> ToFileText(TTextEncoding Encoding, const std::string& Text) {
    switch (Encoding) {
    case TTextEncoding::Ansi:
        return Utf8ToAnsi(Text);
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be:
        return IsValidUtf8(Text) ? std::optional<std::string>(Text) : std::nullopt;
    case TTextEncoding::Utf8Bom:
        return Text; // its mark keeps the file UTF-8, whatever bytes it holds
    default:
        // Bytes that are not UTF-8 would make the file read as ANSI: only
        // where the system keeps names as bytes (they come back the same).
        if (IsValidUtf8(Text) || Utf8ToAnsi(Text) == Text) {
            return Text;
        }
        return std::nullopt;
    }
}

std::string FromFileText(TTextEncoding Encoding, const std::string& Text) {
    return Encoding == TTextEncoding::Ansi ? AnsiToUtf8(Text) : Text;
}

// The value as the file's INI text holds it, when the file can hold it.
std::optional<TIniValue> ToFileValue(TTextEncoding Encoding, const TIniValue& Value) {
    std::optional<std::string> section = ToFileText(Encoding, Value.Section);
    std::optional<std::string> ident = ToFileText(Encoding, Value.Ident);
    std::optional<std::string> value = ToFileText(Encoding, Value.Value);
    if (!section || !ident || !value || !IniWritable(*section, *ident, *value)) {
        return std::nullopt;
    }
    return TIniValue{std::move(*section), std::move(*ident), std::move(*value)};
}

std::optional<std::string> ReadValue(const std::string& FileName, const std::string& Section,
                                     const std::string& Ident) {
    const TIniContents contents = ReadContents(FileName);
    const std::optional<std::string> section = ToFileText(contents.Encoding, Section);
    const std::optional<std::string> ident = ToFileText(contents.Encoding, Ident);
    if (!section || !ident) {
        return std::nullopt; // no key of the file has that name
    }
    const std::optional<std::string> value = IniValue(contents.Text, *section, *ident);
    if (!value) {
        return std::nullopt;
    }
    return FromFileText(contents.Encoding, *value);
}

} // namespace

bool IniCanHold(TTextEncoding Encoding, const std::string& Text) {
    return ToFileText(Encoding, Text).has_value();
}

TTextEncoding TIniFile::Encoding() const {
    std::string bytes;
    (void)ReadWholeFile(FFileName, bytes);
    return DetectTextEncoding(bytes);
}

std::int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                   std::int32_t Default) const {
    const std::optional<std::string> text = ReadValue(FFileName, Section, Ident);
    std::int32_t value = 0;
    return text && ParseIniInteger(*text, value) ? value : Default;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    return ReadValue(FFileName, Section, Ident).value_or(Default);
}

std::vector<std::pair<std::string, std::string>>
TIniFile::ReadSectionValues(const std::string& Section) const {
    const TIniContents contents = ReadContents(FFileName);
    const std::optional<std::string> section = ToFileText(contents.Encoding, Section);
    if (!section) {
        return {};
    }
    std::vector<std::pair<std::string, std::string>> values =
        IniSectionValues(contents.Text, *section);
    if (contents.Encoding == TTextEncoding::Ansi) {
        for (auto& [key, value] : values) {
            key = AnsiToUtf8(key);
            value = AnsiToUtf8(value);
        }
    }
    return values;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident,
                            std::int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
    if (!IniWritable(Section, Ident, Value)) {
        ThrowWriteError(FFileName);
    }
    TIniContents contents = ContentsToChange(FFileName);
    const std::optional<TIniValue> value = ToFileValue(contents.Encoding, {Section, Ident, Value});
    if (!value) {
        ThrowWriteError(FFileName);
    }
    contents.Text = IniWithValue(contents.Text, value->Section, value->Ident, value->Value);
    WriteFileAtomically(FFileName, EncodeIniContents(contents));
}

void TIniBatch::WriteInteger(const std::string& Section, const std::string& Ident,
                             std::int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniBatch::WriteString(const std::string& Section, const std::string& Ident,
                            const std::string& Value) {
    if (!IniWritable(Section, Ident, Value)) {
        UpdateFile(); // the values before this one are written
        ThrowWriteError(FFile.FileName());
    }
    FValues.push_back({Section, Ident, Value});
}

void TIniBatch::UpdateFile() {
    if (FValues.empty()) {
        return;
    }
    std::vector<TIniValue> values = std::move(FValues);
    FValues.clear();
    TIniContents contents = ContentsToChange(FFile.FileName());
    // The values up to the first that the file's encoding cannot hold.
    std::vector<TIniValue> held;
    for (const TIniValue& value : values) {
        std::optional<TIniValue> inFile = ToFileValue(contents.Encoding, value);
        if (!inFile) {
            break;
        }
        held.push_back(std::move(*inFile));
    }
    const bool refused = held.size() < values.size();
    values.resize(held.size());
    if (!held.empty()) {
        contents.Text = IniWithValues(contents.Text, held);
        try {
            WriteFileAtomically(FFile.FileName(), EncodeIniContents(contents));
        } catch (const Exception&) {
            // One at a time, each replacing the file, up to the first that fails.
            for (const TIniValue& value : values) {
                FFile.WriteString(value.Section, value.Ident, value.Value);
            }
        }
    }
    if (refused) {
        ThrowWriteError(FFile.FileName());
    }
}

} // namespace vel
