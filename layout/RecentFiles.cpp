// The recent layout files list and its section "Cfg" in the settings file.
#include "layout/RecentFiles.h"

#include "platform/AsciiCase.h"
#include "platform/IniText.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_set>

namespace vel {

namespace {

constexpr const char* FileNamePrefix = "FileName";
// This is the length of FileNamePrefix, used to split a key into its prefix and its number.
constexpr std::size_t FileNamePrefixLength = 8;

// One text for all the names that SameRecentName takes as equal.
std::string RecentNameKey(std::string Name) {
    // Only ASCII letters fold, so the sets below treat "a.ini" and "A.INI" as one name exactly
    // when SameRecentName does.
    if constexpr (FileNamesIgnoreCase) {
        return AsciiUpper(Name);
    } else {
        return Name;
    }
}

// The number of a key "FileName<n>" as written ("FileName" in any case, then
// n from 1 without leading zeros); 0 for any other key.
std::int32_t FileNameKeyNumber(const std::string& Key) {
    // A key needs at least one character after the prefix, and that character must be 1 to 9.
    // "filename12" gives 12. "FileName012", "FileName1x" and a number past int32, which from_chars
    // reports as out of range, all give 0.
    if (Key.size() <= FileNamePrefixLength ||
        !SameIgnoringAsciiCase(Key.substr(0, FileNamePrefixLength), FileNamePrefix) ||
        Key[FileNamePrefixLength] < '1' || Key[FileNamePrefixLength] > '9') {
        return 0;
    }
    std::int32_t n = 0;
    const char* end = Key.data() + Key.size();
    const auto [ptr, ec] = std::from_chars(Key.data() + FileNamePrefixLength, end, n);
    return ec == std::errc() && ptr == end ? n : 0;
}

} // namespace

bool SameRecentName(const std::string& A, const std::string& B) {
    if constexpr (FileNamesIgnoreCase) {
        return SameIgnoringAsciiCase(A, B);
    }
    return A == B;
}

std::string RecentDisplayName(const std::string& FileName) {
    return ExtractFileName(ChangeFileExt(FileName, ""));
}

std::string RecentCaption(int Index, const std::string& FileName) {
    return std::to_string(Index) + ". " + RecentDisplayName(FileName);
}

std::vector<std::string>
RecentNamesToAdd(std::int32_t Count,
                 const std::vector<std::pair<std::string, std::string>>& SectionValues) {
    // Numbers from 1 to Count are kept, highest first; emplace leaves an existing entry alone.
    std::map<std::int32_t, const std::string*, std::greater<>> present;
    for (const auto& [key, value] : SectionValues) {
        const std::int32_t n = FileNameKeyNumber(key);
        if (n >= 1 && n <= Count) {
            present.emplace(n, &value); // the first of a repeated key counts
        }
    }
    std::vector<std::string> names;
    std::int64_t next = Count; // the number that the full walk would read next
    // Each run of missing numbers becomes one placeholder, not one per number. Take Count 5 with
    // FileName4=a and FileName2=b: 5 is missing (placeholder), then a, 3 is missing (placeholder),
    // then b, 1 is missing (placeholder). A Count of 0 or less yields nothing.
    for (const auto& [n, value] : present) {
        if (n < next) {
            names.emplace_back(RecentPlaceholder);
        }
        names.push_back(*value);
        next = static_cast<std::int64_t>(n) - 1;
    }
    if (next >= 1) {
        names.emplace_back(RecentPlaceholder);
    }
    return names;
}

std::vector<std::string> RecentListAfterAdding(const std::vector<std::string>& Names) {
    std::vector<std::string> list;
    std::unordered_set<std::string> seen;
    // Walking from the back keeps the last occurrence of each name, so the latest added leads: [a,
    // b, A] gives [A, b] when case is ignored. Repeated placeholders collapse to one as well.
    for (auto it = Names.rbegin(); it != Names.rend(); ++it) {
        if (seen.insert(RecentNameKey(*it)).second) {
            list.push_back(*it);
        }
    }
    return list;
}

std::vector<std::string> MergeRecentLists(const std::vector<std::string>& Own,
                                          const std::vector<std::string>& Stored) {
    std::vector<std::string> list;
    std::unordered_set<std::string> seen;
    // Own comes first, so its order and spelling win over Stored. Placeholders and names that
    // cannot be stored are dropped from both.
    for (const std::vector<std::string>* names : {&Own, &Stored}) {
        for (const std::string& name : *names) {
            if (name != RecentPlaceholder && RecentNameStorable(name) &&
                seen.insert(RecentNameKey(name)).second) {
                list.push_back(name);
            }
        }
    }
    return list;
}

void FreeRecentFiles(TCfgFiles*& Head) {
    while (Head != nullptr) {
        // Next is read before the node is deleted. Head ends as nullptr, and an empty list is left
        // as it is.
        TCfgFiles* next = Head->Next;
        delete Head;
        Head = next;
    }
}

std::string RecentFileKey(std::int32_t Number) {
    return FileNamePrefix + std::to_string(Number);
}

bool RecentNameStorable(const std::string& FileName) {
    // The check uses the key FileName1 for every name, whatever number the name will later be
    // stored under.
    return IniWritable(RecentSection, RecentFileKey(1), FileName);
}

} // namespace vel
