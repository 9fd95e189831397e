// A timer of the form library: runs its handler every Interval milliseconds
// while it is enabled, on the GUI thread, from the event loop.
#pragma once

#include "platform/Controls.h"

#include <cstdint>
#include <memory>

namespace vel {

struct TTimerRecord;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    // Starts disabled, so that nothing runs until it is asked for.
    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool Value);
    [[nodiscard]] std::int32_t Interval() const;
    // A new interval starts counting afresh.
    void SetInterval(std::int32_t Value);

    TNotifyEvent OnTimer;

private:
    std::unique_ptr<TTimerRecord> d;
};

} // namespace vel
