// The command that fits the hole to the video playing beneath the frame: the
// frame turns see-through, looks at the screen beneath its client area a few
// times from the event loop, finds the picture and puts the hole around it.
#include "UnitFrame/HoleFit.h"
#include "UnitFrame/UnitFrame.h"

#include "fit/PictureSearch.h"
#include "platform/ScreenCapture.h"
#include "platform/Timers.h"

#include <chrono>

namespace vel {

namespace {

constexpr const char* NoVideoMessage = "枠の下に再生中の動画が見つかりませんでした。";
constexpr const char* TooCloseMessage = "動画が枠の端に近すぎて、穴を合わせられません。";
constexpr const char* CannotReadMessage =
    "この環境では画面を読み取れないため、動画に合わせられません。";

// The first look waits for the windows beneath to show what the frame
// uncovered; then a look every LookInterval milliseconds: RoughLooks at the
// whole client area, EdgeLooks across the picture's edges. Under a second in all.
constexpr std::int32_t FirstLookDelay = 200;
constexpr std::int32_t LookInterval = 80;
constexpr int RoughLooks = 5;
constexpr int EdgeLooks = 3;

} // namespace

struct TVideoFit {
    TTimer Timer{nullptr};
    std::unique_ptr<TScreenReader> Reader;
    std::optional<fit::TPictureSearch> Search;
    std::chrono::steady_clock::time_point Start;
    bool Running = false;
};

namespace {

TScreenSampling ScreenSamplingOf(const fit::TSampling& S) {
    return {{S.Area.Left, S.Area.Top, S.Area.Right, S.Area.Bottom}, S.StepX, S.StepY};
}

// The hole for what the search found, or the message that says why there is none.
std::optional<TRect> FittedHole(const fit::TPictureResult& Result, const TRect& Client,
                                const char** Message) {
    if (Result.Status != fit::TPictureStatus::Found) {
        *Message = NoVideoMessage;
        return std::nullopt;
    }
    const fit::TArea& p = Result.Picture;
    const std::optional<TRect> hole = HoleAroundPicture({p.Left, p.Top, p.Right, p.Bottom}, Client);
    if (!hole) {
        *Message = TooCloseMessage;
    }
    return hole;
}

// Ends the fit: no timer left running, the hole (moved or not) shown again
// and the frame black; then, when the hole stayed, the reason.
void FinishFit(TFormFrame& Frame, TVideoFit& Fit, const char* Message) {
    Fit.Timer.SetEnabled(false);
    Fit.Running = false;
    Fit.Reader.reset();
    std::optional<TRect> hole;
    if (Message == nullptr) {
        hole = FittedHole(Fit.Search->Result(), Frame.ClientRect(), &Message);
    }
    Fit.Search.reset();
    if (hole) {
        Frame.PanelHole->SetBounds(hole->Left, hole->Top, hole->Width(), hole->Height());
    }
    Frame.PanelHole->SetVisible(true);
    Frame.PanelHoleTopMouseLeave(nullptr);
    if (Message != nullptr) {
        MessageDlg(Message, TMsgDlgType::mtError, mbOK, 0);
    }
}

// One look at the screen beneath, as the search asks for it.
void LookBeneath(TFormFrame& Frame, TVideoFit& Fit) {
    if (!Fit.Running) {
        return;
    }
    Fit.Timer.SetInterval(LookInterval);
    std::vector<fit::TImage> images;
    for (const fit::TSampling& sampling : Fit.Search->NextRead()) {
        fit::TImage image{sampling.Columns(), sampling.Rows(), {}};
        if (!Fit.Reader->Read(ScreenSamplingOf(sampling), image.Pixels)) {
            FinishFit(Frame, Fit, CannotReadMessage);
            return;
        }
        images.push_back(std::move(image));
    }
    const auto now = std::chrono::steady_clock::now() - Fit.Start;
    Fit.Search->Take(std::move(images),
                     std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    if (Fit.Search->Done()) {
        FinishFit(Frame, Fit, nullptr);
    }
}

} // namespace

void TFormFrame::PPM_FitVideoClick(TObject* /*Sender*/) {
    if (FVideoFit && FVideoFit->Running) {
        return;
    }
    auto reader = std::make_unique<TScreenReader>(*this);
    if (!reader->CanRead()) {
        MessageDlg(CannotReadMessage, TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    if (!FVideoFit) {
        FVideoFit = std::make_shared<TVideoFit>();
        FVideoFit->Timer.OnTimer = [this, fit = FVideoFit.get()](TObject*) {
            LookBeneath(*this, *fit);
        };
    }
    TVideoFit& fit = *FVideoFit;
    fit.Reader = std::move(reader);
    fit.Search.emplace(ClientWidth(), ClientHeight(), RoughLooks, EdgeLooks);
    fit.Start = std::chrono::steady_clock::now();
    fit.Running = true;
    // See-through while it looks: the hole and its strips hidden (so no strip
    // can be dragged), the whole client area in the hole's colour.
    PanelHole->SetVisible(false);
    SetColor(HoleColorKey);
    fit.Timer.SetInterval(FirstLookDelay);
    fit.Timer.SetEnabled(true);
}

} // namespace vel
