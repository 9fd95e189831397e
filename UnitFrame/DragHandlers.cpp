// The strips' mouse handlers: each gathers what the window system knows,
// asks HoleDrag what follows, and carries that out.
#include "UnitFrame/HoleDrag.h"
#include "UnitFrame/UnitFrame.h"

namespace vel {

namespace {

// The strip's Tag holds the address of its DragAnchor, which FormCreate sets; a Tag still zero
// gives a null anchor, and both callers check for that.
DragAnchor* AnchorOf(const TControl* Strip) {
    return reinterpret_cast<DragAnchor*>(Strip->Tag);
}

// Gathers the event into a TStripMouse and lets StripMouse decide what follows. Only the parts of
// the result that are set are carried out: the strip's cursor, the pressed strip's anchor, and the
// hole's window placement.
void StripMouseEvent(TFormFrame& Frame, TObject* Sender, TStrip Which, TStripEvent Event, int X,
                     int Y) {
    auto* strip = static_cast<TControl*>(Sender);
    TStripMouse in;
    in.Strip = Which;
    in.Event = Event;
    // GetKeyState sets the high bit of its SHORT result while the button is down, which makes the
    // value negative.
    in.LeftDown = GetKeyState(VK_LBUTTON) < 0;
    in.Pointer = {X, Y};
    in.StripWidth = strip->Width();
    in.Cursor = strip->Cursor();

    // The placement is only read on a drag step. StripMouse returns a hole only on a Move with the
    // left button down, which is exactly when the placement was filled.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(WINDOWPLACEMENT);
    // The strips' parent is the hole panel, so this is the hole's window.
    const HWND hole = strip->Parent()->Handle();
    if (Event == TStripEvent::Move && in.LeftDown) {
        // A drag step: the hole and the client area as they are now.
        GetWindowPlacement(hole, &placement);
        in.Hole = placement.rcNormalPosition;
        // The pointer is converted from the strip's coordinates through screen coordinates into
        // the frame's client coordinates, the space that Hole and Client are in.
        in.FramePointer = Frame.ScreenToClient(strip->ClientToScreen(in.Pointer));
        in.Client = Frame.ClientRect();
        // The anchor is always read from the title strip, whichever strip is being dragged; only
        // MovedHole uses it.
        if (const DragAnchor* anchor = AnchorOf(Frame.PanelHoleTop)) {
            in.Anchor = {anchor->X, anchor->Y};
        }
    }

    const TStripMouseResult out = StripMouse(in);
    if (out.Cursor) {
        strip->SetCursor(*out.Cursor);
    }
    if (out.Anchor) {
        // A press stores its anchor on the strip that was pressed, although the title strip's
        // anchor is the only one read back.
        if (DragAnchor* anchor = AnchorOf(strip)) {
            anchor->X = out.Anchor->X;
            anchor->Y = out.Anchor->Y;
        }
    }
    if (out.Hole) {
        // Only the normal position changes; the rest of the placement read above is written back
        // as it was.
        placement.rcNormalPosition = *out.Hole;
        SetWindowPlacement(hole, &placement);
    }
}

} // namespace

// Each handler below passes only its strip and the kind of event. The button and shift arguments
// are ignored because StripMouseEvent reads the left button's state itself.
void TFormFrame::PanelHoleTopMouseDown(TObject* Sender, TMouseButton /*Button*/,
                                       TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Top, TStripEvent::Down, X, Y);
}

void TFormFrame::PanelHoleTopMouseMove(TObject* Sender, TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Top, TStripEvent::Move, X, Y);
}

void TFormFrame::PanelHoleBottomMouseDown(TObject* Sender, TMouseButton /*Button*/,
                                          TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Bottom, TStripEvent::Down, X, Y);
}

void TFormFrame::PanelHoleBottomMouseMove(TObject* Sender, TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Bottom, TStripEvent::Move, X, Y);
}

void TFormFrame::PanelHoleLeftMouseDown(TObject* Sender, TMouseButton /*Button*/,
                                        TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Left, TStripEvent::Down, X, Y);
}

void TFormFrame::PanelHoleLeftMouseMove(TObject* Sender, TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Left, TStripEvent::Move, X, Y);
}

void TFormFrame::PanelHoleRightMouseDown(TObject* Sender, TMouseButton /*Button*/,
                                         TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Right, TStripEvent::Down, X, Y);
}

void TFormFrame::PanelHoleRightMouseMove(TObject* Sender, TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::Right, TStripEvent::Move, X, Y);
}

void TFormFrame::PanelHoleTopAMouseDown(TObject* Sender, TMouseButton /*Button*/,
                                        TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::TopA, TStripEvent::Down, X, Y);
}

void TFormFrame::PanelHoleTopAMouseMove(TObject* Sender, TShiftState /*Shift*/, int X, int Y) {
    StripMouseEvent(*this, Sender, TStrip::TopA, TStripEvent::Move, X, Y);
}

} // namespace vel
