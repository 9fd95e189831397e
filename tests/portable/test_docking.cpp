// The docking rule: where the children aligned to an edge or to the client
// area go, and in which order they are placed.
#include "Check.h"

#include "platform/Docking.h"

#include <string>
#include <vector>

using namespace vel;

namespace {

// The places as "index:left,top,width,height" in the order they are given.
std::string Show(const std::vector<TDockPlace>& Places) {
    // Entries are joined by single spaces; no places gives the empty string.
    std::string text;
    for (const TDockPlace& p : Places) {
        text += (text.empty() ? "" : " ") + std::to_string(p.Index) + ":" + std::to_string(p.Left) +
                "," + std::to_string(p.Top) + "," + std::to_string(p.Width) + "," +
                std::to_string(p.Height);
    }
    return text;
}

// Visible comes last here so that rows can omit it, but it is second in the slot itself.
TDockSlot Slot(TAlign Align, int L, int T, int W, int H, bool Visible = true) {
    return {Align, Visible, L, T, W, H};
}

} // namespace

// Children on one edge are placed outermost first, judged by their current position toward that
// edge (smallest top for top, largest top for bottom, and likewise for left and right); ties keep
// creation order. Only each slot's aligned size is kept, and the rest comes from the space left.
TEST_CASE(places) {
    const auto top = TAlign::alTop;
    const auto bottom = TAlign::alBottom;
    const auto left = TAlign::alLeft;
    const auto right = TAlign::alRight;
    const auto client = TAlign::alClient;
    const auto none = TAlign::alNone;
    struct TRow {
        const char* Name;
        TRect Client;
        std::vector<TDockSlot> Children;
        const char* Expected;
    };
    // First row traced: top takes 0,0 at full width and 20 high; bottom is 5 high at 200-5=195;
    // left and right get the height between, 200-20-5=175, at x 0 and 300-6=294; client gets the
    // rest, 300-5-6=289 wide from x 5. In the too-small row the left child's height 10-8-8 stops
    // at 0, and the client, starting at x 20, gets width 0; positions are not clamped.
    const TRow rows[] = {
        {"a frame: title, edges and the hole between them",
         {0, 0, 300, 200},
         {Slot(top, 9, 9, 1, 20), Slot(bottom, 0, 0, 1, 5), Slot(left, 0, 0, 5, 1),
          Slot(right, 0, 0, 6, 1), Slot(client, 1, 1, 1, 1)},
         "0:0,0,300,20 1:0,195,300,5 2:0,20,5,175 3:294,20,6,175 4:5,20,289,175"},
        {"the client rectangle's own origin counts",
         {10, 20, 110, 70},
         {Slot(top, 0, 0, 0, 10), Slot(client, 0, 0, 0, 0)},
         "0:10,20,100,10 1:10,30,100,40"},
        {"two on top stack in the order of their tops, not of their creation",
         {0, 0, 100, 100},
         {Slot(top, 0, 50, 0, 10), Slot(top, 0, 5, 0, 20)},
         "1:0,0,100,20 0:0,20,100,10"},
        {"two at the bottom: the lower one stays lowest",
         {0, 0, 100, 100},
         {Slot(bottom, 0, 10, 0, 10), Slot(bottom, 0, 80, 0, 15)},
         "1:0,85,100,15 0:0,75,100,10"},
        {"left and right: the outer one stays outside",
         {0, 0, 100, 100},
         {Slot(left, 30, 0, 7, 0), Slot(left, 2, 0, 5, 0), Slot(right, 50, 0, 8, 0),
          Slot(right, 90, 0, 4, 0)},
         "1:0,0,5,100 0:5,0,7,100 3:96,0,4,100 2:88,0,8,100"},
        {"equal tops keep their creation order",
         {0, 0, 100, 100},
         {Slot(top, 0, 0, 0, 10), Slot(top, 0, 0, 0, 20)},
         "0:0,0,100,10 1:0,10,100,20"},
        {"hidden and undocked children take no place and are left alone",
         {0, 0, 100, 100},
         {Slot(top, 0, 0, 0, 30, false), Slot(none, 3, 4, 5, 6), Slot(client, 0, 0, 0, 0)},
         "2:0,0,100,100"},
        {"too small a parent: sizes stop at nothing",
         {0, 0, 10, 10},
         {Slot(top, 0, 0, 0, 8), Slot(bottom, 0, 0, 0, 8), Slot(left, 0, 0, 20, 0),
          Slot(client, 0, 0, 0, 0)},
         "0:0,0,10,8 1:0,2,10,8 2:0,8,20,0 3:20,8,0,0"},
        {"no children", {0, 0, 10, 10}, {}, ""},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        // Show keeps the returned order, so the comparison checks the placement order as well as
        // the rectangles.
        CHECK_EQ(Show(DockPlaces(row.Client, row.Children)), std::string(row.Expected));
    }
}
