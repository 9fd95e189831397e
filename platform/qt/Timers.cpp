/*
 * Implements TTimer on a QTimer. The interval defaults to 1000 ms, and being enabled means the
 * QTimer runs. Each timeout passes OnTimer through Dispatch, but only when a handler is set.
 */
#include "platform/Timers.h"

#include "platform/common/BackEnd.h"

#include <QTimer>

namespace vel {

struct TTimerRecord {
    QTimer Timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), d(std::make_unique<TTimerRecord>()) {
    d->Timer.setInterval(1000);
    QObject::connect(&d->Timer, &QTimer::timeout, [this] {
        if (OnTimer) {
            Dispatch([this] { OnTimer(this); });
        }
    });
}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const {
    return d->Timer.isActive();
}

void TTimer::SetEnabled(bool Value) {
    if (Value) {
        d->Timer.start();
    } else {
        d->Timer.stop();
    }
}

std::int32_t TTimer::Interval() const {
    return d->Timer.interval();
}

void TTimer::SetInterval(std::int32_t Value) {
    d->Timer.setInterval(Value);
    // Restarting a running timer makes the new interval count from now.
    if (d->Timer.isActive()) {
        d->Timer.start();
    }
}

} // namespace vel
