// The list of recent layout files: a doubly linked list headed by the frame's
// RecentFiles, the most recent first, kept in section "Cfg" of the settings file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vel {

struct TCfgFiles {
    TCfgFiles* Prev = nullptr;
    TCfgFiles* Next = nullptr;
    std::string FileName;
};

// The name read for a "FileName" key that is missing; never written back.
inline constexpr const char* RecentPlaceholder = "Enpty";
inline constexpr const char* RecentSection = "Cfg";

// Equal names: the names of one file. Where file names ignore case
// (Windows), the same bytes once a to z are taken as A to Z (no other byte is
// mapped, whatever the locale); elsewhere (Linux) the same bytes.
[[nodiscard]] bool SameRecentName(const std::string& A, const std::string& B);

// The key of the list's entry Number (from 1): "FileName" and the number.
[[nodiscard]] std::string RecentFileKey(std::int32_t Number);

// Whether the settings file can hold a name: one with a line break (a legal
// file name) cannot, and never enters the list.
[[nodiscard]] bool RecentNameStorable(const std::string& FileName);

// The name a menu item shows: the file name without its folder and extension.
[[nodiscard]] std::string RecentDisplayName(const std::string& FileName);
// The caption of recent item Index (1 to 5): "1. " and the display name.
[[nodiscard]] std::string RecentCaption(int Index, const std::string& FileName);

// The names that reading section "Cfg" passes to AddRecentFile, in order, for
// a "Count" and the section's keys and values (the first of a repeated key
// counts). The result is that of trying every "FileName<i>" from Count down to
// 1 with the placeholder for a missing key, but the work is proportional to
// the section's size: a run of missing keys gives one placeholder, since
// adding it again when it is already at the head changes nothing.
[[nodiscard]] std::vector<std::string>
RecentNamesToAdd(std::int32_t Count,
                 const std::vector<std::pair<std::string, std::string>>& SectionValues);

// The names of the list that adding Names one after another to an empty list
// gives, head first: equal names once, where and as they were added last.
// Linear in the number of names, where adding them one by one is quadratic.
[[nodiscard]] std::vector<std::string> RecentListAfterAdding(const std::vector<std::string>& Names);

// The list to write back when the settings file now holds Stored (its list as
// read, head first), which another copy of the program may have written
// since this one read it: this copy's Own list first, then each of Stored's
// names that is not already there, in their order. Equal names (as
// SameRecentName) appear once, where they come first; the placeholder and
// names the settings file cannot hold are left out.
[[nodiscard]] std::vector<std::string> MergeRecentLists(const std::vector<std::string>& Own,
                                                        const std::vector<std::string>& Stored);

// Frees every node of a list and leaves Head empty.
void FreeRecentFiles(TCfgFiles*& Head);

} // namespace vel
