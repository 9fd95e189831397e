// Loading a layout into the frame and saving the frame's layout.
#include "layout/Layout.h"

#include "UnitFrame/UnitFrame.h"
#include "platform/IniFiles.h"
#include "platform/Screens.h"

#include <algorithm>

namespace vel {

std::int32_t LayoutRowDefault(std::size_t Row, std::int32_t Current) {
    switch (Row) {
    case lrAlign:
    case lrFormStyle:
        return 0;
    case lrBorderStyle:
        return static_cast<std::int32_t>(TFormBorderStyle::bsSizeable);
    default:
        return Current;
    }
}

std::int32_t FitLayoutValue(std::size_t Row, std::int32_t Value, std::int32_t Default) {
    if (Value == Default) {
        return Default; // what the frame has already (or a fixed default) stays as it is
    }
    const auto ordinal = [&](std::int32_t Max) {
        return Value >= 0 && Value <= Max ? Value : Default;
    };
    switch (Row) {
    case lrAlign:
        return ordinal(MaxAlign);
    case lrFormStyle:
        return ordinal(MaxFormStyle);
    case lrWindowState:
        return ordinal(MaxWindowState);
    case lrBorderStyle:
        return ordinal(MaxBorderStyle);
    case lrHeight:
    case lrWidth:
        return std::clamp(Value, MinFrameSize, MaxLayoutSize);
    case lrHoleHeight:
    case lrHoleWidth:
        return std::clamp(Value, MinHoleSize, MaxLayoutSize);
    default:
        return std::clamp(Value, MinLayoutCoordinate, MaxLayoutCoordinate);
    }
}

TPoint FramePositionOnScreens(const TRect& Frame, const std::vector<TRect>& WorkAreas) {
    const TPoint here{Frame.Left, Frame.Top};
    if (WorkAreas.empty()) {
        return here;
    }
    for (const TRect& area : WorkAreas) {
        const bool overlaps = Frame.Left < area.Right && area.Left < Frame.Right &&
                              Frame.Top < area.Bottom && area.Top < Frame.Bottom;
        if (overlaps) {
            return here;
        }
    }
    return {WorkAreas.front().Left, WorkAreas.front().Top};
}

namespace {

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
        return Frame.Top();
    case lrLeft:
        return Frame.Left();
    case lrHeight:
        return Frame.Height();
    case lrWidth:
        return Frame.Width();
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
        Frame.SetTop(Value);
        break;
    case lrLeft:
        Frame.SetLeft(Value);
        break;
    case lrHeight:
        Frame.SetHeight(Value);
        break;
    case lrWidth:
        Frame.SetWidth(Value);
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
        ApplyLayoutValue(*this, row, FitLayoutValue(row, read, fallback));
        if (row == lrWidth) {
            const TPoint place = FramePositionOnScreens(
                {Left(), Top(), Left() + Width(), Top() + Height()}, ScreenWorkAreas());
            if (place != TPoint{Left(), Top()}) {
                SetBounds(place.X, place.Y, Width(), Height());
            }
        }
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
