// Lets QCOMPARE print the harness's rectangles.
#pragma once

#include "harness/XServer.h"

#include <QtTest>

namespace vel::xharness {
inline char* toString(const Rect& R) {
    return qstrdup(ToString(R).c_str());
}
} // namespace vel::xharness
