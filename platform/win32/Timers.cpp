// Timers on the system's thread timers: the handler runs from the message loop.
#include "platform/Timers.h"
#include "platform/win32/Record.h"

#include <map>

namespace vel {

// An Id of 0 means the timer is not running. Interval is in milliseconds, and a new timer waits
// 1000 of them.
struct TTimerRecord {
    UINT_PTR Id = 0;
    std::int32_t Interval = 1000;
};

namespace {

// Maps each running system timer id to its TTimer. TimerProc uses it to find the object, because a
// thread timer carries no pointer of its own.
std::map<UINT_PTR, TTimer*>& Running() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

// An id that is not in the map is ignored, as is a timer without an OnTimer handler. The handler
// runs through Dispatch.
void CALLBACK TimerProc(::HWND /*Wnd*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
    const auto it = Running().find(Id);
    if (it != Running().end() && it->second->OnTimer) {
        TTimer* timer = it->second;
        Dispatch([timer] { timer->OnTimer(timer); });
    }
}

// Forgetting the id here keeps a timer that has been stopped or destroyed from being found by a
// tick still in the queue.
void Stop(TTimerRecord& R) {
    if (R.Id != 0) {
        KillTimer(nullptr, R.Id);
        Running().erase(R.Id);
        R.Id = 0;
    }
}

} // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), d(std::make_unique<TTimerRecord>()) {}

TTimer::~TTimer() {
    Stop(*d);
}

bool TTimer::Enabled() const {
    return d->Id != 0;
}

// It always stops first, so enabling a running timer restarts its count. With no window, SetTimer
// picks a new id, and the map is keyed by that id.
void TTimer::SetEnabled(bool Value) {
    Stop(*d);
    if (Value) {
        d->Id = SetTimer(nullptr, 0, static_cast<UINT>(d->Interval), TimerProc);
        if (d->Id != 0) {
            Running()[d->Id] = this;
        }
    }
}

std::int32_t TTimer::Interval() const {
    return d->Interval;
}

// A running timer is restarted so the new interval takes effect; a stopped one just keeps the
// value for later.
void TTimer::SetInterval(std::int32_t Value) {
    d->Interval = Value;
    if (Enabled()) {
        SetEnabled(true);
    }
}

} // namespace vel
