// Reading the build's description of the version block.
#include "platform/Version.h"

#include <algorithm>

namespace vel {

namespace {

bool ParseFourNumbers(std::string_view S, DWORD& MS, DWORD& LS) {
    std::uint32_t parts[4] = {};
    std::size_t part = 0;
    bool digit = false;
    for (const char c : S) {
        if (c == '.') {
            if (!digit || ++part > 3) {
                return false;
            }
            digit = false;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(c - '0');
            if (parts[part] > 0xFFFF) {
                return false;
            }
            digit = true;
        } else {
            return false;
        }
    }
    if (part != 3 || !digit) {
        return false;
    }
    MS = (parts[0] << 16) | parts[1];
    LS = (parts[2] << 16) | parts[3];
    return true;
}

// Accepts exactly four hexadecimal digits, upper or lower case.
bool ParseHex16(std::string_view S, std::uint32_t& Out) {
    if (S.size() != 4) {
        return false;
    }
    Out = 0;
    for (const char c : S) {
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (v < 0) {
            return false;
        }
        Out = Out * 16 + static_cast<std::uint32_t>(v);
    }
    return true;
}

} // namespace

std::optional<TVersionDescription> ParseVersionDescription(std::string_view Text,
                                                           std::string* Error) {
    TVersionDescription d;
    int lineNumber = 0;
    // Error is written only on failure; the returned nullopt converts to the empty optional.
    auto fail = [&](const std::string& Why) {
        if (Error != nullptr) {
            *Error = "line " + std::to_string(lineNumber) + ": " + Why;
        }
        return std::nullopt;
    };
    while (!Text.empty()) {
        ++lineNumber;
        const std::size_t eol = Text.find('\n');
        std::string_view line = Text.substr(0, eol);
        // A final line with no newline is still read, after which the loop ends.
        Text = eol == std::string_view::npos ? std::string_view() : Text.substr(eol + 1);
        // Also accepts CRLF line endings.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            return fail("no \"=\"");
        }
        const std::string_view name = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        if (name == "FileVersion") {
            if (!ParseFourNumbers(value, d.Fixed.dwFileVersionMS, d.Fixed.dwFileVersionLS)) {
                return fail("FileVersion is not four dotted numbers");
            }
        } else if (name == "ProductVersion") {
            if (!ParseFourNumbers(value, d.Fixed.dwProductVersionMS, d.Fixed.dwProductVersionLS)) {
                return fail("ProductVersion is not four dotted numbers");
            }
        } else if (name == "Translation") {
            std::vector<DWORD> list;
            std::string_view rest = value;
            // An empty value leaves an empty but present list. Leading spaces before a pair are
            // skipped, but trailing ones are not.
            while (!rest.empty()) {
                const std::size_t comma = rest.find(',');
                std::string_view pair = rest.substr(0, comma);
                rest =
                    comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                while (!pair.empty() && pair.front() == ' ') {
                    pair.remove_prefix(1);
                }
                std::uint32_t language = 0;
                std::uint32_t codePage = 0;
                if (pair.size() != 9 || pair[4] != ' ' ||
                    !ParseHex16(pair.substr(0, 4), language) ||
                    !ParseHex16(pair.substr(5), codePage)) {
                    return fail("Translation is not \"LLLL CCCC\" pairs");
                }
                // The language goes in the low 16 bits: "0411 03A4" gives 0x03A40411.
                list.push_back(language | (codePage << 16));
            }
            d.Translations = std::move(list);
        } else if (name == "StringTable") {
            std::uint32_t ignored = 0;
            // Both halves are checked as hexadecimal, and the key is kept as written, letter case
            // included.
            if (value.size() != 8 || !ParseHex16(value.substr(0, 4), ignored) ||
                !ParseHex16(value.substr(4), ignored)) {
                return fail("StringTable is not eight hexadecimal digits");
            }
            d.Tables.push_back({std::string(value), {}});
        } else if (name.substr(0, 7) == "String." && name.size() > 7) {
            if (d.Tables.empty()) {
                return fail("a string before any StringTable");
            }
            d.Tables.back().Values.emplace_back(std::string(name.substr(7)), std::string(value));
        } else {
            return fail("unknown name \"" + std::string(name) + "\"");
        }
    }
    return d;
}

} // namespace vel
