// The first map of a program's top-level window as the X server saw it, and
// the window's bounding shape at that map: watched on a connection of its own
// from before the program starts, so that no shape change escapes it.
//
//     MapWatch watch(server.DisplayName());            // before the program starts
//     Velframe program(VELFRAME_BINARY, &server);
//     const std::optional<FirstMap> map = watch.WaitFirstMap(FrameTitle);
//     QVERIFY(map && map->Exact && HasHole(*map));
#pragma once

#include "harness/Wait.h"
#include "harness/XServer.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vel::xharness {

struct FirstMap {
    // When the MapNotify was read from the server (steady clock), and the
    // window's CreateNotify (Seen, when the window was not seen created).
    std::chrono::steady_clock::time_point Seen;
    std::chrono::steady_clock::time_point Created;
    XWindow Window = 0;
    // The window's size and its bounding shape's rectangles at the map;
    // Shaped is false when the window had no bounding shape of its own.
    int Width = 0;
    int Height = 0;
    bool Shaped = false;
    std::vector<Rect> Shape;
    // The window's shape changes were watched from before its map: false
    // when this watch learnt of the window only after the map (a watch that
    // was not scheduled in time), and then Shape, read after the map, may
    // not be what the map showed.
    bool Watched = false;
    // The shape was watched from before the map, and Shape was read after
    // the last change before the map and before any later one: Shape is what
    // the map put on the screen.
    bool Exact = false;
};

// Some of the window's area is left out of a shape that is not empty.
[[nodiscard]] bool HasHole(const FirstMap& Map);

class MapWatch {
public:
    explicit MapWatch(const std::string& DisplayName);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Waits for the first map of a top-level window titled Title since the
    // last wait (or since the watch began); empty when none comes in time.
    std::optional<FirstMap> WaitFirstMap(const std::string& Title,
                                         std::chrono::milliseconds Timeout = DefaultDeadline);
    // Forgets what came before: the next wait counts maps from now on.
    void Drain();

private:
    XDisplay* FDisplay = nullptr;
    int FShapeEventBase = 0;
    std::vector<XWindow> FLate; // mapped before their shape could be watched
};

} // namespace vel::xharness
