/*
 * Builds the hidden main form: it loads the settings, creates the tray icon with a drawn picture
 * and its popup menu, and arms a one-millisecond start timer. That first tick either starts the
 * show and a grace timer that later checks for a notification area, or, in config mode, runs the
 * options dialog, saves and closes. The menu handlers drive the show object. Closing passes
 * through the quit-password check, and destruction saves once and frees the show.
 */
#include "wallpaper/WallPaperUnit.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/ui/Autostart.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "wallpaper/KsTrayIcon.h"
#include "wallpaper/PasswordDlgUnit.h"
#include "wallpaper/TrayNotice.h"
#include "wallpaper/WallPaperAboutForm.h"
#include "wallpaper/WallPaperDialogs.h"
#include "wallpaper/WallPaperSetup.h"
#include "wallpaper/WallPaperShow.h"
#include "wallpaper/WallpaperOptionsUnit.h"
#include "widgets/DrawUtils.h"

#include <unistd.h>

IMPLEMENT_CLASS(TWallPaperForm)

namespace {

// The notification-area picture: a framed landscape.
std::unique_ptr<TIcon> TrayPicture()
{
    // Magenta fills the background and is handed to CreateIconFromBitmap as the transparent
    // colour, so only the framed picture shows.
    const TColor transparent = RGB(255, 0, 255);
    TBitmap bitmap(32, 32, pf24bit);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = transparent;
    canvas.FillRect(Rect(0, 0, 32, 32));
    canvas.Brush.Color = RGB(96, 64, 32);
    canvas.FillRect(Rect(2, 4, 30, 28));
    canvas.Brush.Color = RGB(120, 180, 240);
    canvas.FillRect(Rect(4, 6, 28, 18));
    canvas.Brush.Color = RGB(60, 150, 60);
    canvas.FillRect(Rect(4, 18, 28, 26));
    canvas.Brush.Color = RGB(250, 220, 60);
    canvas.FillRect(Rect(20, 8, 25, 13));
    return DrawUtils::CreateIconFromBitmap(bitmap, transparent);
}

TMenuItem* NewItem(TPopupMenu* Menu, const std::string& Caption, std::function<void()> Click = {})
{
    auto* item = new TMenuItem(Menu);
    item->Caption = Caption;
    // Separators pass no handler, so their items get no OnClick.
    if (Click)
        item->OnClick = [Click](TObject*) { Click(); };
    Menu->Items().Add(item);
    return item;
}

} // namespace

TWallPaperForm::TWallPaperForm(TComponent* AOwner, bool ConfigMode)
    : TForm(AOwner), configMode_(ConfigMode), changer_(std::make_unique<TWallPaperShow>(this))
{
    SetCaption(WallPaperUnit::Title);
    // Loaded before the timers are armed, so the first StartShow sees the saved show and position.
    WallPaperSetup::LoadSettings();

    BuildMenu();
    KsTrayIcon1 = new TKsTrayIcon(this);
    KsTrayIcon1->PopupMenu = PopupMenu1;
    const std::unique_ptr<TIcon> picture = TrayPicture();
    // SetIcon copies the icon, so the local picture may go when the constructor ends.
    KsTrayIcon1->SetIcon(picture.get());

    StartTimer = new TTimer(this);
    // A 1 ms interval lets the start work run from the message loop once the constructor has
    // returned and the form is the main form.
    StartTimer->SetInterval(1);
    StartTimer->OnTimer = [this](TObject*) { StartTimerTimer(); };
    NoAreaTimer = new TTimer(this);
    NoAreaTimer->SetEnabled(false);
    NoAreaTimer->SetInterval(TrayNotice::AreaGraceMs);
    NoAreaTimer->OnTimer = [this](TObject*) { NoAreaTimerTimer(); };
    OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = FormCloseQuery(); };
    changer_->OnDesktopRefused = [] { ui::ShowMessage(WallPaperShow::DesktopRefused); };
}

TWallPaperForm::~TWallPaperForm()
{
    FormDestroy();
    BeforeDestruction();
}

void TWallPaperForm::BuildMenu()
{
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
    PauseMenuItem = NewItem(PopupMenu1, "&Pause", [this] { PauseMenuItemClick(); });
    Einstellungen1 = NewItem(PopupMenu1, "&Einstellungen", [this] { Einstellungen1Click(); });
    NextPic = NewItem(PopupMenu1,
                      "zum &n\xC3\xA4"
                      "chsten Bild wechseln",
                      [this] { NextPicClick(); });
    NewItem(PopupMenu1, "-");
    WallPaperVisteloimAutostartOrdnerinstallieren1 = NewItem(
        PopupMenu1, "WallPaper-Vistelo im &Autostart-Ordner installieren",
        [this] { WallPaperVisteloimAutostartOrdnerinstallieren1Click(); });
    NewItem(PopupMenu1, "-");
    Info1 = NewItem(PopupMenu1, "&Info", [this] { Info1Click(); });
    NewItem(PopupMenu1, "-");
    Beenden1 = NewItem(PopupMenu1, "&Beenden", [this] { Beenden1Click(); });
}

void TWallPaperForm::StartTimerTimer()
{
    // Disabled first, so the start work runs only once.
    StartTimer->SetEnabled(false);
    if (!configMode_) {
        // The grace timer starts together with the show, so the area check comes AreaGraceMs (5000
        // ms) after the first tick.
        NoAreaTimer->SetEnabled(true);
        changer_->StartShow();
        return;
    }
    TOptionsForm options(this);
    WallPaperDialogs::ShowDialog(options);
    SaveSettings();
    // Close passes through FormCloseQuery, so a set quit password is asked for here too.
    Close();
}

void TWallPaperForm::NoAreaTimerTimer()
{
    NoAreaTimer->SetEnabled(false);
    if (KsTrayIcon1->Tray().InNotificationArea())
        return;
    using TrayNotice::TChange;
    // An empty file name gives NoShow before HasPictures is asked; a show with pictures gives
    // Running, and one without gives NoPictures.
    const TChange change = WallPaperSetup::ShowFilename.empty() ? TChange::NoShow
        : changer_->HasPictures()                               ? TChange::Running
                                                                : TChange::NoPictures;
    // The form owns the notice, which frees itself when closed; Show keeps it non-modal, so the
    // change goes on.
    auto* notice = new TTrayNotice(this, TrayNotice::NoAreaText(change, ::getpid()));
    notice->Show();
}

void TWallPaperForm::SaveSettings()
{
    try {
        WallPaperSetup::SaveSettings();
    } catch (const std::exception& e) {
        // A std::exception from the save is shown rather than passed on, so the destructor and the
        // menu handlers carry on.
        ui::ShowMessage(rtl::SaveErrorMessage(WallPaperSetup::IniFileName(), e));
    }
}

// Refreshed on each popup, so the item follows whether the show has pictures at that moment.
void TWallPaperForm::PopupMenu1Popup() { NextPic->Enabled = changer_->HasPictures(); }

void TWallPaperForm::PauseMenuItemClick()
{
    PauseMenuItem->SetChecked(!PauseMenuItem->Checked());
    // Checked is toggled first and then read back, so the show's pause state matches the item.
    changer_->SetPaused(PauseMenuItem->Checked());
}

void TWallPaperForm::NextPicClick() { changer_->WallPaperTimerTimer(false); }

void TWallPaperForm::Einstellungen1Click()
{
    const std::string before = WallPaperSetup::ShowFilename;
    {
        TOptionsForm options(this);
        WallPaperDialogs::ShowDialog(options);
    }
    // Only a new show file restarts the show from position 0. The interval is reapplied in any
    // case, since the dialog may have changed it.
    if (WallPaperSetup::ShowFilename != before) {
        WallPaperSetup::ShowPos = 0;
        changer_->StartShow();
    }
    changer_->SetTimerInterval();
    SaveSettings();
}

void TWallPaperForm::Info1Click()
{
    TWallPaperAbout about(this);
    WallPaperDialogs::ShowDialog(about);
}

void TWallPaperForm::WallPaperVisteloimAutostartOrdnerinstallieren1Click()
{
    using namespace WallPaperUnit;
    // The running program itself, as the system names it (argument 0 may
    // be a relative path or a bare name found on PATH).
    const std::string program = Application->ExeName();
    // An empty executable name skips the entry and reports failure.
    const bool done = !program.empty() &&
        ui::CreateAutostartEntry(AutostartFile, {AutostartName, AutostartComment, {program}});
    ui::ShowMessage(done ? AutostartDone : AutostartFailed);
}

void TWallPaperForm::Beenden1Click() { Close(); }

bool TWallPaperForm::FormCloseQuery()
{
    if (!WallPaperSetup::UseQuitPassword)
        return true;
    TPasswordDlg dialog(this);
    return dialog.AskQuitPassword();
}

void TWallPaperForm::FormDestroy()
{
    // The flag lets the save and the release of the show happen only once, however often this is
    // called.
    if (destroyed_)
        return;
    destroyed_ = true;
    SaveSettings();
    changer_.reset();
}
