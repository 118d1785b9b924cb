#include "platform/ui/EventLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>

#include <atomic>
#include <clocale>
#include <utility>

#include "platform/graphics/PictureWarnings.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/StartTrace.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HiddenWindows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/qt/HeldKeys.h"
#include "platform/ui/qt/KeyPresses.h"

namespace ui {
namespace {

int argc = 1;
char argv0[] = "vistelo";
char* argv[] = {argv0, nullptr};

// A warning of a picture load (from any thread, inside a decoder) waits
// for the event loop, so the load goes on and no other window's events run
// in the middle of it.
void ShowPictureWarningLater(const std::string& caption, const std::string& text)
{
    TThread::Queue(nullptr, [caption, text] { MessageBox(nullptr, text, caption, MB_OK | MB_ICONWARNING); });
}

// Wakes a loop waiting in WaitForEvents from any thread.
void WakeUp()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
}

std::function<void(bool)>& StateHandler()
{
    static auto* handler = new std::function<void(bool)>;
    return *handler;
}

bool virtualTime = false;

// The toolkit's own windows (the file, folder, colour, font, print and page
// set-up windows) and the names of keys in menus ("Strg+S") speak German
// like everything else, whatever the desktop's language (a copied program
// brings the catalogue, ToolkitFiles.h).
void TranslateToolkitWindows()
{
    // Names of file types, dates and sizes in the toolkit's windows too.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The hint pauses of the application: a hint shows once the mouse rested
// HintPause milliseconds over a control, or HintShortPause while another
// hint is up (the toolkit asks again on every move of the mouse). The
// toolkit's own shortcut after a hint, a fixed 20 ms for a while, is
// switched off so that it never stands in for HintShortPause.
class HintPauseStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay && Application)
            return QToolTip::isVisible() ? Application->HintShortPause : Application->HintPause;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The toolkit's text without vertical hinting. The desktop's slight hinting
// pushes the dots of a capital umlaut of its font (DejaVu Sans at 9 points)
// two pixels above the font's ascent, and a row or an edit exactly as high
// as the line cuts them off: "Öl" showed as "Ol". Unhinted, every accent
// stays within the ascent; the widths are the same either way.
void KeepAccentsWithinTheLine()
{
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}

} // namespace

void SetVirtualTimeForTests(bool on) { virtualTime = on; }

namespace backend {

void PostToEveryLoop(std::function<void()> call)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

} // namespace backend

void SetApplicationStateHandler(std::function<void(bool active)> handler) { StateHandler() = std::move(handler); }

void EnsurePlatform()
{
    if (QCoreApplication::instance())
        return;
    rtl::StartTrace::Mark("toolkit starts");
    new QApplication(argc, argv); // lives until the process ends
    // The toolkit takes the C library's locale from the desktop's
    // environment; numbers in the program's files and shows keep the point
    // as decimal separator whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    rtl::StartTrace::Mark("toolkit connected");
    QApplication::setQuitOnLastWindowClosed(false);
    TranslateToolkitWindows();
    KeepAccentsWithinTheLine();
    QApplication::setStyle(new HintPauseStyle); // the application owns it
    WatchKeyPresses();
    HoldKeysForTheirWindow();
    rtl::SetMainThreadWakeup(WakeUp);
    SetPostWakeup(WakeUp);
    gfx::SetPictureWarningHandler(ShowPictureWarningLater);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
        if (StateHandler())
            StateHandler()(state == Qt::ApplicationActive);
    });
}

bool PumpPlatformEvents()
{
    EnsurePlatform();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return rtl::CheckSynchronize(0);
}

void WaitForEvents(std::uint32_t maxMs)
{
    EnsurePlatform();
    if (QueuedMessageCount() > 0)
        return;
    std::optional<std::uint32_t> timer = MillisecondsToNextTimer();
    std::uint32_t wait = timer ? std::min(*timer, maxMs) : maxMs;
    if (wait == 0)
        return;
    if (virtualTime && timer) {
        // Anything the window system has is handled first; then time jumps.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        rtl::CheckSynchronize(0);
        if (QueuedMessageCount() == 0)
            rtl::AdvanceClockForTests(wait);
        return;
    }
    QTimer limit;
    limit.setSingleShot(true);
    if (wait != 0xFFFFFFFF)
        limit.start(static_cast<int>(std::min<std::uint32_t>(wait, 0x7FFFFFFF)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    rtl::CheckSynchronize(0);
}

} // namespace ui
