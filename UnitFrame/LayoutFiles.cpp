// Loading a layout file into the frame and saving the frame's layout to one.
#include "UnitFrame/UnitFrame.h"
#include "layout/Layout.h"
#include "platform/IniFiles.h"
#include "platform/Screens.h"

namespace vel {

namespace {

// The frame's position and size are those of its normal place: where a
// maximised frame goes back to when it is restored.
std::int32_t LayoutValue(const TFormFrame& Frame, std::size_t Row) {
    const TPanel& hole = *Frame.PanelHole;
    switch (Row) {
    case lrAlign:
        return static_cast<std::int32_t>(Frame.Align());
    case lrFormStyle:
        return static_cast<std::int32_t>(Frame.FormStyle());
    case lrWindowState:
        return static_cast<std::int32_t>(Frame.WindowState());
    case lrBorderStyle:
        return static_cast<std::int32_t>(Frame.BorderStyle());
    case lrTop:
        return Frame.NormalBounds().Top;
    case lrLeft:
        return Frame.NormalBounds().Left;
    case lrHeight:
        return Frame.NormalBounds().Height();
    case lrWidth:
        return Frame.NormalBounds().Width();
    case lrHoleTop:
        return hole.Top();
    case lrHoleLeft:
        return hole.Left();
    case lrHoleHeight:
        return hole.Height();
    default:
        return hole.Width();
    }
}

TRect MovedTo(const TRect& R, std::int32_t Left, std::int32_t Top) {
    return {Left, Top, Left + R.Width(), Top + R.Height()};
}

// The frame's place with one of its four rows changed.
TRect WithPlaceValue(const TRect& R, std::size_t Row, std::int32_t Value) {
    switch (Row) {
    case lrTop:
        return MovedTo(R, R.Left, Value);
    case lrLeft:
        return MovedTo(R, Value, R.Top);
    case lrHeight:
        return {R.Left, R.Top, R.Right, R.Top + Value};
    default:
        return {R.Left, R.Top, R.Left + Value, R.Bottom};
    }
}

// The sizes a loaded frame may take with the window-manager frame it has now.
TFrameSizeRange LoadedFrameSizeRange(const TFormFrame& Frame) {
    const TRect desktop = VirtualDesktop();
    return FrameSizeRange(
        {Frame.Width() - Frame.ClientWidth(), Frame.Height() - Frame.ClientHeight()},
        {desktop.Width(), desktop.Height()});
}

// Each value is applied by itself: one move or one resize per key.
void ApplyLayoutValue(TFormFrame& Frame, std::size_t Row, std::int32_t Value) {
    TPanel& hole = *Frame.PanelHole;
    switch (Row) {
    case lrAlign:
        // Kept and saved again; a top-level window is not docked to a screen edge.
        Frame.SetAlign(static_cast<TAlign>(Value));
        break;
    case lrFormStyle:
        Frame.SetFormStyle(static_cast<TFormStyle>(Value));
        break;
    case lrWindowState:
        Frame.SetWindowState(static_cast<TWindowState>(Value));
        break;
    case lrBorderStyle:
        Frame.SetBorderStyle(static_cast<TFormBorderStyle>(Value));
        break;
    case lrTop:
    case lrLeft:
    case lrHeight:
    case lrWidth:
        Frame.SetNormalBounds(WithPlaceValue(Frame.NormalBounds(), Row, Value));
        break;
    case lrHoleTop:
        hole.SetTop(Value);
        break;
    case lrHoleLeft:
        hole.SetLeft(Value);
        break;
    case lrHoleHeight:
        hole.SetHeight(Value);
        break;
    default:
        hole.SetWidth(Value);
        break;
    }
}

} // namespace

void TFormFrame::LoadLayout(const std::string& FileName) {
    const TIniFile ini(FileName);
    for (std::size_t row = 0; row < lrCount; ++row) {
        const std::int32_t fallback = LayoutRowDefault(row, LayoutValue(*this, row));
        const std::int32_t read =
            ini.ReadInteger(LayoutRows[row].Section, LayoutRows[row].Ident, fallback);
        const bool size = row == lrHeight || row == lrWidth;
        const TFrameSizeRange range = size ? LoadedFrameSizeRange(*this) : TFrameSizeRange{};
        ApplyLayoutValue(*this, row, FitLayoutValue(row, read, fallback, range));
        if (row == lrWidth) {
            KeepOnScreens();
        }
    }
}

void TFormFrame::KeepOnScreens() {
    const TRect frame = NormalBounds();
    const TPoint place = FramePositionOnScreens(frame, ScreenWorkAreas());
    if (place != TPoint{frame.Left, frame.Top}) {
        SetNormalBounds(MovedTo(frame, place.X, place.Y));
    }
}

void TFormFrame::SaveLayout(const std::string& FileName) {
    TIniBatch ini(FileName); // the twelve keys replace the file once
    for (std::size_t row = 0; row < lrCount; ++row) {
        ini.WriteInteger(LayoutRows[row].Section, LayoutRows[row].Ident, LayoutValue(*this, row));
    }
    ini.UpdateFile();
}

} // namespace vel
