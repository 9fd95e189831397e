/*
 * Reads what the program wrote: a file's bytes whole, and a number out of INI text. IniValue walks
 * the text line by line, keeping track of the section it is in, and returns the first value under
 * the key there.
 */
#include "harness/Files.h"

#include <fstream>
#include <sstream>

namespace vel::xharness {

std::string ReadFile(const std::filesystem::path& Path) {
    // A file that cannot be opened leaves the stream empty, so the result is an empty string.
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<int> IniValue(const std::string& Text, const std::string& Section,
                            const std::string& Key) {
    std::istringstream lines(Text);
    bool inSection = false;
    for (std::string line; std::getline(lines, line);) {
        // Dropping the CR lets "[S]\r" and "Key=5\r" match like their LF forms.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with("[")) {
            // Each header decides anew; a second "[Section]" later turns matching back on.
            inSection = line == "[" + Section + "]";
        } else if (inSection && line.starts_with(Key + "=")) {
            // Matching "Key=" keeps "Width=" from matching Key "W"; stoi takes a leading number
            // ("12px" gives 12) and throws when there is none.
            return std::stoi(line.substr(Key.size() + 1));
        }
    }
    return std::nullopt;
}

} // namespace vel::xharness
