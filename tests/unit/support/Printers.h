// Lets QCOMPARE print the program's rectangles, points and cursors.
#pragma once

#include "platform/Types.h"

#include <QtTest>

namespace vel {
inline char* toString(const TRect& R) {
    return QTest::toString(
        QStringLiteral("(%1, %2, %3, %4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom));
}
inline char* toString(const TPoint& P) {
    return QTest::toString(QStringLiteral("(%1, %2)").arg(P.X).arg(P.Y));
}
inline char* toString(TCursor C) {
    return QTest::toString(static_cast<int>(C));
}
} // namespace vel
