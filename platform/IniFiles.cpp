#include "platform/IniFiles.h"

#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace vel {

namespace {

// An unreadable file reads as a missing one.
std::string ReadText(const std::string& FileName) {
    std::string text;
    (void)ReadWholeFile(FileName, text);
    return text;
}

} // namespace

std::int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                   std::int32_t Default) const {
    const std::optional<std::string> text = IniValue(ReadText(FFileName), Section, Ident);
    std::int32_t value = 0;
    return text && ParseIniInteger(*text, value) ? value : Default;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    return IniValue(ReadText(FFileName), Section, Ident).value_or(Default);
}

std::vector<std::pair<std::string, std::string>>
TIniFile::ReadSectionValues(const std::string& Section) const {
    return IniSectionValues(ReadText(FFileName), Section);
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
    std::string text;
    if (ReadWholeFile(FFileName, text) == TReadResult::Unreadable) {
        ThrowWriteError(FFileName); // what the file holds cannot be kept
    }
    WriteFileAtomically(FFileName, IniWithValue(text, Section, Ident, Value));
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
    const std::vector<TIniValue> values = std::move(FValues);
    FValues.clear();
    std::string text;
    if (ReadWholeFile(FFile.FileName(), text) == TReadResult::Unreadable) {
        ThrowWriteError(FFile.FileName()); // what the file holds cannot be kept
    }
    try {
        WriteFileAtomically(FFile.FileName(), IniWithValues(text, values));
    } catch (const Exception&) {
        // One at a time, each replacing the file, up to the first that fails.
        for (const TIniValue& value : values) {
            FFile.WriteString(value.Section, value.Ident, value.Value);
        }
    }
}

} // namespace vel
