// A window's place between workspace coordinates (by the work area of its
// screen) and screen coordinates.
#include "Check.h"

#include "platform/Workspace.h"

#include <vector>

using namespace vel;

// A workspace rectangle is the screen rectangle shifted by the offset of the work area's top-left
// corner from its screen's. With a 40-pixel taskbar on the left, screen x 300 becomes workspace x
// 260. Only the left and top edges matter, as the bottom-and-right row shows.
TEST_CASE(workspaceAndScreen) {
    const TRect screen{0, 0, 1280, 800};
    const TRect right{1280, 0, 2560, 1024};
    const std::vector<TScreenAreas> plain{{screen, screen}};
    const std::vector<TScreenAreas> taskbarLeft{{screen, {40, 0, 1280, 800}}};
    const std::vector<TScreenAreas> taskbarTop{{screen, {0, 30, 1280, 800}}};
    const std::vector<TScreenAreas> taskbarBottomRight{{screen, {0, 0, 1240, 770}}};
    // The second screen has its own taskbar on its left.
    const std::vector<TScreenAreas> two{{screen, screen}, {right, {1330, 0, 2560, 1024}}};
    // The primary screen on the right, with a taskbar at the top.
    const std::vector<TScreenAreas> primaryRight{{right, {1280, 25, 2560, 1024}}, {screen, screen}};
    struct TRow {
        const char* Name;
        std::vector<TScreenAreas> Screens;
        TRect Workspace;
        TRect Screen;
    };
    // The window at 1200..1900 overlaps the first screen by 80 pixels and the second by 620, so
    // the second screen's offset of 50 applies. A window on no screen takes the first listed
    // screen's top offset of 25, so -5000 becomes -5025. An empty list leaves the rectangle as it
    // is.
    const TRow rows[] = {
        {"no taskbar: the same", plain, {300, 200, 900, 600}, {300, 200, 900, 600}},
        {"taskbar on the left", taskbarLeft, {260, 200, 860, 600}, {300, 200, 900, 600}},
        {"taskbar at the top", taskbarTop, {300, 170, 900, 570}, {300, 200, 900, 600}},
        {"taskbar at the bottom and right: the same",
         taskbarBottomRight,
         {300, 200, 900, 600},
         {300, 200, 900, 600}},
        {"partly off the screen", taskbarLeft, {-140, -20, 460, 380}, {-100, -20, 500, 380}},
        {"on the second screen: its work area",
         two,
         {1350, 100, 1750, 400},
         {1400, 100, 1800, 400}},
        {"on the first of two: its own", two, {100, 100, 500, 400}, {100, 100, 500, 400}},
        {"mostly on the second", two, {1150, 0, 1850, 500}, {1200, 0, 1900, 500}},
        {"on no screen: the primary one's",
         primaryRight,
         {-5000, -5025, -4500, -4625},
         {-5000, -5000, -4500, -4600}},
        {"no screen known: the same", {}, {10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    // Each row is checked in both directions, so the two conversions must be exact inverses.
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(WorkspaceToScreen(row.Workspace, row.Screens), row.Screen);
        CHECK_EQ(ScreenToWorkspace(row.Screen, row.Screens), row.Workspace);
    }
}
