#pragma once

// Forms, the application and the screen: top-level windows with their
// modal loop, the message loop of the program with its hooks, and what is
// known about the display (size, work area, cursors).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Icon.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollBox.h"

enum TFormStyle : std::uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TEnumSet<TBorderIcon>;
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TPosition : std::uint8_t {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TMainMenu;

class TCustomForm : public TScrollingWinControl {
    DECLARE_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Fires OnDestroy once. The destructor calls it, but only after the
    // destructors of derived forms have run: a derived form whose OnDestroy
    // handler uses its own members calls it first in its destructor.
    void BeforeDestruction();

    void Show();
    void Hide();
    // Shows the form and runs the message loop until ModalResult is set (or
    // the application terminates); returns the ModalResult. Modal loops nest.
    virtual TModalResult ShowModal();
    // Asks CloseQuery, then OnClose decides what happens: hide, free (later,
    // with Release), minimise or nothing. Closing the main form ends the
    // application.
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages being handled are done.
    void Release();

    TModalResult ModalResult = mrNone;
    bool KeyPreview = false;

    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle Value);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons Value);
    // The window's state as the window system last reported it (or as last
    // set, until it reports).
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState Value);
    // Where the window stands when it is neither maximised nor minimised: its
    // bounds while it is normal, else where it comes back to. Bounds set
    // while the window system shows the window maximised, full screen or
    // minimised become this rectangle and leave the window as it is.
    TRect RestoredBounds() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TPosition Position() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    TIcon& Icon() { return *icon_; }
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* Control);
    bool Active() const { return active_; }
    bool Modal() const { return modalLevel_ > 0; }
    // Dots per inch the form was designed at.
    int PixelsPerInch = 96;

    // The menu of the form: its shortcuts work on every control of the form.
    // The menus unit knows the class; the setter is a template so this header
    // needs only its name.
    TMainMenu* Menu() const { return menu_; }
    template <class Menu> void SetMenu(Menu* Value) { SetMenuComponent(Value, Value); }
    void SetMenu(std::nullptr_t) { SetMenuComponent(nullptr, nullptr); }

    // The form's own surface (drawing outside a paint stays until flushed).
    TCanvas* Canvas();
    // Puts what was drawn on the canvas on the screen now.
    void FlushCanvas();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    // Fired once per showing, at the first activation after the form was
    // shown, before OnActivate. The window is activated again whenever a
    // message box or file dialog of its own closes: a dialog that fills its
    // controls here keeps what the user edited in the meantime.
    TNotifyEvent OnFirstActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void SetVisible(bool Value) override;
    bool Showing() const override;
    // Asks the window (WM_GETMINMAXINFO) and its Constraints again for the
    // sizes the user's resizing may reach; hooks that answer the query call
    // this when their answer changes.
    void UpdateSizeLimits();
    void UpdateShowing() override;
    // Below the menu bar: the bar takes its room from the client area.
    TRect ClientRect() const override;

    // Brings the window's frame, stay-on-top state and window state in line
    // with the properties.
    void ApplyWindowFlags();
    void ApplyWindowState();
    // Raises the shown windows that belong to this one (see CreateParams'
    // WndParent and ShowModal) above it, as the window system does where a
    // window manager runs.
    void RaiseOwnedWindows();

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWindowHandle(const TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void PaintWindow(TCanvas& DC) override;
    // The menu bar aligns first, above the client area.
    TRect AlignRect() const override;
    // The user's resizing keeps to the limits too.
    void ConstraintsChanged() override;
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    void Loaded() override;

    friend class TApplication;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetMenuComponent(TMainMenu* Menu, TComponent* Component);
    // Frees the forms whose Release waited for the end of the message
    // being handled (the application's loop calls it).
    static void FreeReleasedForms();
    void ApplyIcon();
    void ApplySizeLimits();
    int MenuBarHeight() const;
    void PlaceOnScreen();
    void CloseModal();
    bool PlacedByWindowSystem() const;
    // Takes the bounds the window system gave the normal window as the ones
    // it comes back to.
    void SettleBounds();
    // The window this one belongs to for the window system.
    void BelongTo(HWND Owner);
    HWND ModalOwner() const;

    TFormStyle formStyle_ = fsNormal;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TWindowState windowState_ = wsNormal;
    TRect restoredBounds_;
    // Bounds the window system gave the normal window, kept back until its
    // events of the moment are handled: a window manager may size a window
    // to the screen before it says that it maximised it.
    std::optional<TRect> settlingBounds_;
    // The restored rectangle the last settled bounds replaced: a manager may
    // say that it maximised the window only after those were taken.
    TRect replacedRestoredBounds_;
    // The window given as WndParent, and the one it belongs to now.
    HWND ownerWindow_ = nullptr;
    HWND belongsTo_ = nullptr;
    TPosition position_ = poDesigned;
    std::unique_ptr<TIcon> icon_;
    TWinControl* activeControl_ = nullptr;
    TMainMenu* menu_ = nullptr;
    TComponent* menuComponent_ = nullptr;
    bool active_ = false;
    bool activatedThisShowing_ = false;
    int modalLevel_ = 0;
    bool placed_ = false;
    bool destroyFired_ = false;
    TCanvas* paintCanvas_ = nullptr;
};

class TForm : public TCustomForm {
    DECLARE_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner);
};

using TFormClass = TClass;

// A message as TApplication::OnMessage sees it.
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
    DECLARE_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize();
    // Creates a form owned by the application and stores it in Reference
    // (the first one becomes the main form).
    template <class T> void CreateForm(T*& Reference)
    {
        Reference = new T(this);
        if (!mainForm_)
            mainForm_ = Reference;
    }
    // Shows the main form and handles messages until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles every message that is waiting, without waiting for more.
    void ProcessMessages();
    // Handles one message, or waits for one after the idle work.
    void HandleMessage();

    // Shows the exception's text in a message box (silent for EAbort),
    // unless OnException takes it. Call it inside a catch block.
    void HandleException(TObject* Sender);
    void ShowException(const std::exception& E);
    int MessageBox(const std::string& Text, const std::string& Caption, UINT Flags);

    TCustomForm* MainForm() const { return mainForm_; }
    void SetMainForm(TCustomForm* Form) { mainForm_ = Form; }
    std::string Title;
    std::string ExeName() const;
    // The long hint of the control under the mouse; a new one fires OnHint.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& Value);
    bool ShowHint = true;
    // Milliseconds: before a hint shows, before the next one shows while
    // one is up, and how long one stays.
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    // The mouse went onto the control: its hint (or that of the first
    // parent that has one) becomes the application's.
    void HintMouseMessage(TControl* Control);

    // The program's help file ("<programs>/Vistelo.hlp"; its pages are in the
    // folder "help" beside it, see ui/Help.h). Empty: the program has none.
    std::string HelpFile;
    // Shows the help page of a context number in the desktop's browser.
    bool HelpContext(int Context);
    // HELP_FINDER shows the contents, HELP_CONTEXT the page of Data;
    // HELP_QUIT has nothing to close, since the browser is the user's.
    bool HelpCommand(UINT Command, intptr_t Data);

    void Minimize();
    void Restore();
    bool IsMinimized() const { return minimized_; }
    // Takes stay-on-top windows down while a foreign window must come first,
    // and puts them back.
    void NormalizeTopMosts();
    void RestoreTopMosts();
    bool Active() const { return active_; }
    bool TopMostsNormalized() const { return topMostLevel_ > 0; }
    // The hidden window of the application.
    HWND Handle();

    TMessageEvent OnMessage;
    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TNotifyEvent OnHint;

    // Called when the window system changes the application's activation.
    void ActivationChanged(bool active);

private:
    bool ProcessMessage(TMsg& Msg);
    void Idle();
    void WndProc(TMessage& Message);

    TCustomForm* mainForm_ = nullptr;
    std::string hint_;
    bool terminated_ = false;
    bool minimized_ = false;
    bool active_ = false;
    int topMostLevel_ = 0;
    HWND handle_ = nullptr;
};

class TScreen : public TComponent {
    DECLARE_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    int Width() const;
    int Height() const;
    TRect WorkAreaRect() const;
    // The rectangles of the desktop's screens, the primary one first.
    std::vector<TRect> MonitorRects() const;
    int WorkAreaLeft() const { return WorkAreaRect().Left; }
    int WorkAreaTop() const { return WorkAreaRect().Top; }
    int WorkAreaWidth() const { return WorkAreaRect().Width(); }
    int WorkAreaHeight() const { return WorkAreaRect().Height(); }
    int PixelsPerInch = 96;

    // The cursor of the whole application (crDefault: each control's own).
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);
    // Cursor shapes by number; programs add their own numbers (DefineCursor).
    // A value is a handle made by ui::CreateCursorFromBitmap; numbers without
    // one show the built-in shape of that number.
    std::uintptr_t Cursors(int Index) const;
    void SetCursors(int Index, std::uintptr_t Handle);

    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int Index) const;
    TCustomForm* ActiveForm() const { return activeForm_; }

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void SetActiveForm(TCustomForm* Form);

    TCursor cursor_ = crDefault;
    std::map<int, std::uintptr_t> cursors_;
    std::vector<TCustomForm*> forms_;
    TCustomForm* activeForm_ = nullptr;
};

extern TApplication* Application;
extern TScreen* Screen;

// SetWindowPos placement and flags.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

constexpr UINT SPI_GETWORKAREA = 0x0030;

namespace ui {

// A cursor handle for Screen->SetCursors from a picture (pixels of the
// bitmap's transparent colour are see-through when it is Transparent).
std::uintptr_t CreateCursorFromBitmap(TBitmap& Image, int HotX, int HotY);

bool GetCursorPos(TPoint& Point);
bool SetCursorPos(int X, int Y);
// The cursor shows while the counter is >= 0; returns the new counter.
int ShowCursor(bool Show);

// The window a dialog opened now stands over (the form itself excepted): the
// active form, else the form most recently active that shows; nullptr when
// none shows.
HWND DialogOwnerWindow(const TCustomForm* Dialog = nullptr);
// The form shown modally over another window of the program last that
// still shows (nullptr: none): the window manager moves the keyboard there.
TCustomForm* TopModalForm();
// A modal window opened over the window (a form's, or one of the toolkit's
// dialogs) has closed: the window gets the keyboard back (see
// TWindowSurface::TakeKeyboardBack), and keys typed meanwhile wait for it
// (KeyRoute.h).
void ReturnKeyboardTo(HWND Opener);

// Moves, sizes and orders a window; HWND_TOPMOST / HWND_NOTOPMOST switch the
// stay-on-top state.
bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags);
bool IsWindowTopMost(HWND Wnd);
bool ShowWindow(HWND Wnd, int CmdShow);
bool IsWindowVisible(HWND Wnd);
bool IsIconic(HWND Wnd);
// Finds a top-level window of this program by class name and/or caption
// (empty: any). Windows of other programs, like the desktop's task bar,
// are never found.
HWND FindWindow(const std::string& ClassName, const std::string& WindowName);
// SPI_GETWORKAREA fills the TRect pointed to by Param.
bool SystemParametersInfo(UINT Action, UINT UiParam, void* Param, UINT WinIni);

} // namespace ui

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
