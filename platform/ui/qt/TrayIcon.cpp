// The toolkit's side of TTrayIcon: on X11 the icon docks into the
// notification area itself; a desktop whose only area is a status-notifier
// host gets the toolkit's tray icon, which reports activations.

#include "platform/ui/TrayIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/graphics/Icon.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/qt/Pictures.h"
#include "platform/ui/qt/XEmbedTray.h"

namespace ui {

// Show sets at most one of the two: a docked X icon or the toolkit's hosted tray icon.
struct TTrayIcon::Native {
    std::unique_ptr<TXEmbedTrayIcon> Docked;
    std::unique_ptr<QSystemTrayIcon> Hosted;
};

TTrayIcon::TTrayIcon() = default;

// The icon is taken out of the tray before the native parts go.
TTrayIcon::~TTrayIcon() { Hide(); }

bool TTrayIcon::Available()
{
    EnsurePlatform();
    // True when an X notification area runs now or the toolkit reports a tray it can use.
    return TXEmbedTrayIcon::AreaRuns() || QSystemTrayIcon::isSystemTrayAvailable();
}

bool TTrayIcon::InNotificationArea() const
{
    // False when hidden or never shown; a docked icon reports whether it actually docked, a hosted
    // one only whether a tray is available.
    if (!visible_ || !native_)
        return false;
    return native_->Docked ? native_->Docked->Docked() : QSystemTrayIcon::isSystemTrayAvailable();
}

TShiftState TTrayIcon::KeysHeld()
{
    EnsurePlatform();
    // The keys are read as they are held at the moment of the call, not from any event; other
    // modifiers are left out.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    TShiftState keys;
    if (mods & Qt::ShiftModifier)
        keys.Include(ssShift);
    if (mods & Qt::AltModifier)
        keys.Include(ssAlt);
    if (mods & Qt::ControlModifier)
        keys.Include(ssCtrl);
    return keys;
}

// Without an icon nothing is shown and false is returned; the native parts are made on the first
// Show only, so the choice between docked and hosted holds for the object's lifetime.
bool TTrayIcon::Show()
{
    if (!HasIcon())
        return false;
    EnsurePlatform();
    if (!native_) {
        native_ = std::make_unique<Native>();
        // The X area, also while none runs yet (it may start later), unless
        // a status-notifier host is what the desktop has.
        if (TXEmbedTrayIcon::AreaRuns() || !QSystemTrayIcon::isSystemTrayAvailable())
            native_->Docked = TXEmbedTrayIcon::Create([this](const TTrayMouse& mouse) { MouseReported(mouse); });
        // When docking was not chosen, or Create gave nothing, the toolkit's tray icon is used
        // instead.
        if (!native_->Docked) {
            native_->Hosted = std::make_unique<QSystemTrayIcon>();
            QObject::connect(native_->Hosted.get(), &QSystemTrayIcon::activated,
                             [this](QSystemTrayIcon::ActivationReason reason) {
                                 switch (reason) {
                                 case QSystemTrayIcon::Trigger: Activated(TTrayActivation::Click); break;
                                 case QSystemTrayIcon::DoubleClick: Activated(TTrayActivation::DoubleClick); break;
                                 case QSystemTrayIcon::MiddleClick: Activated(TTrayActivation::MiddleClick); break;
                                 case QSystemTrayIcon::Context: Activated(TTrayActivation::ContextMenu); break;
                                 // Unknown activation reasons are ignored.
                                 default: break;
                                 }
                             });
        }
    }
    visible_ = true;
    // The icon and tip are pushed before showing, so the first appearance already carries them.
    UpdateNative();
    if (native_->Docked)
        native_->Docked->Show();
    else
        native_->Hosted->show();
    return true;
}

void TTrayIcon::Hide()
{
    // Safe before any Show: it then only records the hidden state.
    visible_ = false;
    if (!native_)
        return;
    if (native_->Docked)
        native_->Docked->Hide();
    else
        native_->Hosted->hide();
}

void TTrayIcon::UpdateNative()
{
    // Does nothing before the first Show; the icon is replaced only when one is set, while the tip
    // is always set, so an empty tip clears it.
    if (!native_)
        return;
    const QString tip = QString::fromStdString(tip_);
    if (native_->Docked) {
        if (HasIcon())
            native_->Docked->SetImage(ImageOfIcon(*icon_));
        native_->Docked->SetTip(tip);
        return;
    }
    if (HasIcon())
        native_->Hosted->setIcon(QIcon(QPixmap::fromImage(ImageOfIcon(*icon_))));
    native_->Hosted->setToolTip(tip);
}

} // namespace ui
