// Components, fonts and controls of the form library. What a back end keeps
// behind a control (a Qt widget, a Win32 window) lives in its window record;
// nothing here names a type of either.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vel {

struct TWindowRecord;
// A window handle: the record of a control's window.
using HWND = TWindowRecord*;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    [[nodiscard]] TComponent* Owner() const { return FOwner; }
    [[nodiscard]] const std::vector<TComponent*>& Components() const { return FComponents; }

    std::string Name;
    // Free for the program's use; may hold a pointer.
    std::intptr_t Tag = 0;

protected:
    // Destroys the owned components, last created first.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

class TFont {
public:
    [[nodiscard]] const std::string& Name() const { return FName; }
    [[nodiscard]] std::uint8_t Charset() const { return FCharset; }
    [[nodiscard]] TColor Color() const { return FColor; }
    // Negative: character height in pixels; positive: cell height; 0: the system default.
    [[nodiscard]] std::int32_t Height() const { return FHeight; }
    // Size in points at 96 dots per inch.
    [[nodiscard]] std::int32_t Size() const;
    [[nodiscard]] TFontStyles Style() const { return FStyle; }

    void SetName(const std::string& Value);
    void SetCharset(std::uint8_t Value);
    void SetColor(TColor Value);
    void SetHeight(std::int32_t Value);
    void SetSize(std::int32_t Value);
    void SetStyle(TFontStyles Value);
    void Assign(const TFont& Source);

    friend bool operator==(const TFont& A, const TFont& B) {
        return A.FName == B.FName && A.FCharset == B.FCharset && A.FColor == B.FColor &&
               A.FHeight == B.FHeight && A.FStyle == B.FStyle;
    }

    // Called after every change; set by the control that owns the font.
    std::function<void()> OnChange;

private:
    void Changed();
    std::string FName = "Tahoma";
    std::uint8_t FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    std::int32_t FHeight = -11;
    TFontStyles FStyle = 0;
};

class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    [[nodiscard]] TControl* Parent() const;
    void SetParent(TControl* AParent);

    [[nodiscard]] std::int32_t Left() const;
    [[nodiscard]] std::int32_t Top() const;
    [[nodiscard]] std::int32_t Width() const;
    [[nodiscard]] std::int32_t Height() const;
    void SetLeft(std::int32_t Value);
    void SetTop(std::int32_t Value);
    void SetWidth(std::int32_t Value);
    void SetHeight(std::int32_t Value);
    virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                           std::int32_t AHeight);
    // Bounds in the parent's client coordinates.
    [[nodiscard]] TRect BoundsRect() const;
    // The client area: Left and Top 0.
    [[nodiscard]] virtual TRect ClientRect() const;
    [[nodiscard]] TPoint ClientToScreen(TPoint Point) const;
    [[nodiscard]] TPoint ScreenToClient(TPoint Point) const;

    [[nodiscard]] bool Visible() const;
    virtual void SetVisible(bool Value);
    [[nodiscard]] TColor Color() const;
    void SetColor(TColor Value);
    [[nodiscard]] const std::string& Caption() const;
    virtual void SetCaption(const std::string& Value);
    [[nodiscard]] TFont* Font() const;
    [[nodiscard]] bool ParentFont() const;
    void SetParentFont(bool Value);
    [[nodiscard]] TCursor Cursor() const;
    void SetCursor(TCursor Value);
    [[nodiscard]] TAlign Align() const;
    void SetAlign(TAlign Value);
    [[nodiscard]] TBiDiMode BiDiMode() const;
    void SetBiDiMode(TBiDiMode Value);

    // The control's window.
    [[nodiscard]] HWND Handle() const;
    // The form that holds the control (the control itself for a form).
    [[nodiscard]] TForm* ParentForm() const;

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;

    [[nodiscard]] TWindowRecord* Record() const { return d.get(); }

protected:
    enum class Kind { Panel, Form, Label, Button, Image };
    TControl(TComponent* AOwner, Kind AKind);
    std::unique_ptr<TWindowRecord> d;
};

enum class TBevelCut : std::int32_t { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* AOwner);
    // Bevels are kept for the record; with both none (the only use here) none is drawn.
    TBevelCut BevelOuter = TBevelCut::bvRaised;
    TBevelCut BevelInner = TBevelCut::bvNone;
    std::int32_t BevelWidth = 1;
    std::int32_t BorderWidth = 0;
};

// A text on its parent's background, in its font's colour.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    // On (the default), the label takes the size of its text at every change.
    [[nodiscard]] bool AutoSize() const;
    void SetAutoSize(bool Value);
    // On, the text wraps at word boundaries within the label's width.
    [[nodiscard]] bool WordWrap() const;
    void SetWordWrap(bool Value);
    void SetCaption(const std::string& Value) override;

private:
    void AdjustBounds();
};

// A push button. Choosing it runs OnClick and then, when its ModalResult is
// not 0, gives that result to its form (which ends a modal show).
class TButton : public TControl {
public:
    explicit TButton(TComponent* AOwner);
    void SetCaption(const std::string& Value) override;
    // The default button is chosen by Enter when no other button has the focus.
    [[nodiscard]] bool Default() const;
    void SetDefault(bool Value);
    // Reached by Tab (on by default); off, it still takes the focus when clicked or set.
    [[nodiscard]] bool TabStop() const;
    void SetTabStop(bool Value);
    // The place in its form's Tab sequence, lowest first.
    [[nodiscard]] int TabOrder() const;
    void SetTabOrder(int Value);
    int ModalResult = 0;
    TNotifyEvent OnClick;
    // What a press of the button does.
    void Click();
};

// Pixels of a picture, row by row from the top, as colour values.
struct TPicture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<TColor> Pixels;
};

// A picture at the top left of its bounds, not scaled.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    [[nodiscard]] const TPicture& Picture() const;
    void SetPicture(TPicture Value);
};

} // namespace vel
