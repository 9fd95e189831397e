/*
 * Reports the screens' work areas and the rectangle that spans all screens, as TRects whose right
 * and bottom lie one past the last pixel. A screen at 0,0 that is 1920 wide gets Right 1920.
 * Without a Qt application object, both return empty results.
 */
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace vel {

std::vector<TRect> ScreenWorkAreas() {
    std::vector<TRect> areas;
    if (QGuiApplication::instance() == nullptr) {
        return areas;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto add = [&areas](const QScreen* Screen) {
        const QRect r = Screen->availableGeometry();
        areas.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    };
    // The primary screen comes first when Qt names one; the other screens follow in Qt's order.
    if (primary != nullptr) {
        add(primary);
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            add(screen);
        }
    }
    return areas;
}

TRect VirtualDesktop() {
    if (QGuiApplication::instance() == nullptr) {
        return {};
    }
    // The union starts empty, so each screen's geometry widens it.
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens()) {
        all |= screen->geometry();
    }
    return {all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
}

} // namespace vel
