// The popup menu's places come from the rows the program builds it from, read
// when this is compiled: a command added to the menu moves no test's choice.
#include "harness/MenuKeys.h"

#include "UnitFrame/PopupMenuRows.h"
#include "harness/XServer.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace vel::xharness {

namespace {

struct MenuPlace {
    std::string_view Caption;
    std::string_view Name;
    std::string_view Parent;
    bool Line = false;
};

// The rows without their handlers, so that nothing here links the program.
constexpr auto MenuPlaces = [] {
    std::array<MenuPlace, std::size(PopupMenuRows)> places{};
    for (std::size_t r = 0; r < places.size(); ++r) {
        const TMenuRow& row = PopupMenuRows[r];
        places[r] = {row.Caption, row.Name, row.Parent != nullptr ? row.Parent : "",
                     std::string_view(row.Caption) == "-"};
    }
    return places;
}();

// The keys from the open menu to the item at Index: those to the item it is
// under and Right, which opens that submenu on its first item, then Down to
// each further item of its menu up to this one.
void Walk(std::size_t Index, std::vector<std::string>& Keys) {
    const std::string_view parent = MenuPlaces[Index].Parent;
    bool first = true;
    for (std::size_t r = 0; r < Index && !parent.empty(); ++r) {
        if (MenuPlaces[r].Name == parent) {
            Walk(r, Keys);
            Keys.emplace_back("Right");
        }
    }
    for (std::size_t r = 0; r <= Index; ++r) {
        if (MenuPlaces[r].Parent == parent && !MenuPlaces[r].Line) {
            if (!first || parent.empty()) {
                Keys.emplace_back("Down");
            }
            first = false;
        }
    }
}

} // namespace

std::vector<std::string> MenuWalk(std::string_view Caption) {
    std::vector<std::string> keys;
    for (std::size_t r = 0; r < MenuPlaces.size() && keys.empty(); ++r) {
        if (!MenuPlaces[r].Line && MenuPlaces[r].Caption == Caption) {
            Walk(r, keys);
        }
    }
    return keys;
}

bool WalkMenuTo(XServer& Server, std::string_view Caption) {
    const std::vector<std::string> keys = MenuWalk(Caption);
    for (const std::string& key : keys) {
        Server.Key(key.c_str());
    }
    return !keys.empty();
}

} // namespace vel::xharness
