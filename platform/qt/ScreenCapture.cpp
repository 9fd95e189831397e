// The screen beneath a form, read by the window system in use.
#include "platform/ScreenCapture.h"

#include "platform/Forms.h"
#include "platform/qt/WindowSystem.h"

namespace vel {

struct TScreenReaderRecord {
    std::unique_ptr<ScreenSampler> Sampler; // null: the screen cannot be read
};

TScreenReader::TScreenReader(const TForm& Form) : d(std::make_unique<TScreenReaderRecord>()) {
    if (const QWidget* widget = Form.Record()->Widget) {
        d->Sampler = CurrentWindowSystem().OpenScreen(widget);
    }
}

TScreenReader::~TScreenReader() = default;

bool TScreenReader::CanRead() const {
    return d->Sampler != nullptr;
}

bool TScreenReader::ReadGrid(const TSampleGrid& Grid, std::vector<std::uint32_t>& Pixels) {
    return d->Sampler != nullptr && d->Sampler->ReadGrid(Grid, Pixels);
}

} // namespace vel
