// Basic value types shared by the program and the platform layer: colours,
// rectangles, cursor ids and the ordinals of the window modes. No Qt here.
#pragma once

#include <cstdint>
#include <functional>

namespace vel {

// A colour value with red in the low byte: 0x00BBGGRR.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
// The system colours are looked up when drawn (high byte set, as the form library does).
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clBtnFace = 0xFF00000F;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left, Top inclusive; Right, Bottom exclusive.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    [[nodiscard]] constexpr std::int32_t Width() const { return Right - Left; }
    [[nodiscard]] constexpr std::int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Cursor ids of the form library (16-bit signed).
enum class TCursor : std::int16_t {
    crDefault = 0,
    crArrow = -2,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crHSplit = -14,
    crVSplit = -15,
    crSizeAll = -22,
};

// Window modes, stored and exchanged as their ordinal numbers.
enum class TAlign : std::int32_t {
    alNone = 0,
    alTop = 1,
    alBottom = 2,
    alLeft = 3,
    alRight = 4,
    alClient = 5,
    alCustom = 6
};
enum class TFormStyle : std::int32_t {
    fsNormal = 0,
    fsMDIChild = 1,
    fsMDIForm = 2,
    fsStayOnTop = 3
};
enum class TWindowState : std::int32_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };
enum class TFormBorderStyle : std::int32_t {
    bsNone = 0,
    bsSingle = 1,
    bsSizeable = 2,
    bsDialog = 3,
    bsToolWindow = 4,
    bsSizeToolWin = 5
};
enum class TPosition : std::int32_t {
    poDesigned = 0,
    poDefault = 1,
    poDefaultPosOnly = 2,
    poDefaultSizeOnly = 3,
    poScreenCenter = 4,
};

// The largest ordinal of each enumeration, for callers that check stored values.
inline constexpr std::int32_t MaxAlign = 6;
inline constexpr std::int32_t MaxFormStyle = 3;
inline constexpr std::int32_t MaxWindowState = 2;
inline constexpr std::int32_t MaxBorderStyle = 5;

enum class TMouseButton : std::int32_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Shift state as a bit set.
enum TShiftFlag : std::uint32_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = std::uint32_t;

enum class TBiDiMode : std::int32_t {
    bdLeftToRight = 0,
    bdRightToLeft = 1,
    bdRightToLeftNoAlign = 2,
    bdRightToLeftReadingOnly = 3
};

enum TFontStyle : std::uint32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint32_t;

// These constants have the values Windows gives them; beside <windows.h>,
// which makes them macros, its macros serve.
#ifndef DEFAULT_CHARSET
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
#endif
#ifndef SHIFTJIS_CHARSET
inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;
#endif

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Binds a member handler of an object to an event, as the form definition does.
template <class T, class... Args> auto Bind(T* Object, void (T::*Handler)(Args...)) {
    return [Object, Handler](Args... args) { (Object->*Handler)(args...); };
}

} // namespace vel
