// Forms and the application object.
#pragma once

#include "platform/Controls.h"
#include "platform/SysUtils.h"

#include <string>
#include <vector>

namespace vel {

class TPopupMenu;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TForm : public TControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // A form's Left, Top, Width and Height are those of its whole window,
    // window-manager frame included; its client area is what lies inside.
    void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                   std::int32_t AHeight) override;
    // The bounds the window has in the normal state, whole window: for a
    // maximised or minimised form, the place it goes back to when restored.
    // Setting them on a normal form is SetBounds; on a maximised or minimised
    // one that is on the screen, only the place to go back to changes.
    [[nodiscard]] TRect NormalBounds() const;
    void SetNormalBounds(const TRect& Value);
    [[nodiscard]] TRect ClientRect() const override;
    [[nodiscard]] std::int32_t ClientWidth() const;
    [[nodiscard]] std::int32_t ClientHeight() const;
    void SetClientWidth(std::int32_t Value);
    void SetClientHeight(std::int32_t Value);
    // The smallest client area the form keeps when the user resizes it (the
    // window manager is asked to keep to it); 0 × 0, the default, sets none.
    [[nodiscard]] TPoint MinClientSize() const;
    void SetMinClientSize(TPoint Value);

    void SetCaption(const std::string& Value) override;
    void SetVisible(bool Value) override;

    [[nodiscard]] TFormBorderStyle BorderStyle() const;
    void SetBorderStyle(TFormBorderStyle Value);
    [[nodiscard]] TFormStyle FormStyle() const;
    void SetFormStyle(TFormStyle Value);
    [[nodiscard]] TWindowState WindowState() const;
    void SetWindowState(TWindowState Value);
    [[nodiscard]] TPosition Position() const;
    void SetPosition(TPosition Value);
    [[nodiscard]] bool AlphaBlend() const;
    void SetAlphaBlend(bool Value);
    [[nodiscard]] std::uint8_t AlphaBlendValue() const;
    void SetAlphaBlendValue(std::uint8_t Value);
    // The control that gets the focus when the form is shown.
    [[nodiscard]] TControl* ActiveControl() const;
    void SetActiveControl(TControl* Value);
    [[nodiscard]] TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* Value);

    void Show();
    void Hide();
    void Close();
    int ShowModal();
    int ModalResult = mrNone;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnDestroy;
    // Run after the screens have changed: one added or removed, or one's
    // place, size or work area changed.
    TNotifyEvent OnScreensChange;

    // Run by the application: the create handler after the form is built,
    // the destroy handler at the start of its destruction.
    void DoCreate();
    void DoDestroy();
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    [[nodiscard]] const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value);

    // Creates a form, stores it in Reference and then runs its create handler,
    // so the reference is already valid inside that handler. The first form
    // created is the main form.
    template <class T> void CreateForm(T*& Reference) {
        T* form = new T(this);
        Reference = form;
        RegisterForm(form);
        form->DoCreate();
    }

    // Shows the main form and dispatches events until it is closed (or the
    // program is told to quit); then destroys the forms, last created first,
    // each one's destroy handler running before it is hidden.
    void Run();
    // The standard error report: the message (with a full stop added when its
    // last character sorts after "."), the title as caption, the error icon.
    void ShowException(const Exception& E);
    // Reports whatever a handler threw and lets the loop go on.
    void HandleException();
    // The full path of the running program file.
    [[nodiscard]] std::string ExeName() const;
    [[nodiscard]] TForm* MainForm() const { return FMainForm; }
    [[nodiscard]] const std::vector<TForm*>& Forms() const { return FForms; }
    // Destroys every form (tests use it between cases).
    void DestroyForms();
    // The session ends under the program (the user logs out, the display
    // goes away): the forms' destroy handlers run now, last created first,
    // as at a normal end, so that what they save is written before the
    // process ends. The forms themselves stay, their windows untouched; a
    // later DestroyForms frees them without running the handlers again.
    void EndSession();

private:
    void RegisterForm(TForm* Form);
    std::string FTitle;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FForms;
    std::vector<TForm*> FEndedForms; // their destroy handlers have run
};

extern TApplication* const Application;

// The text the error report shows for a message.
[[nodiscard]] std::string ExceptionReportText(const std::string& Message);

} // namespace vel
