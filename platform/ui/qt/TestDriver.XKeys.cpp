// The test driver's look at the keys the layer takes from the X server: the
// toolkit's own key event of each X key beside the layer's.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include <xcb/xcb.h>

#include "platform/ui/TestDriver.h"
#include "platform/ui/qt/XConnection.h"
#include "platform/ui/qt/XKeyEvents.h"

namespace ui::test {
namespace {

std::string Told(const QKeyEvent* key)
{
    if (!key)
        return "none";
    std::string text;
    for (const char32_t c : key->text().toStdU32String()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%s%x", text.empty() ? "" : "+", static_cast<unsigned>(c));
        text += hex;
    }
    char told[128];
    std::snprintf(told, sizeof told, "%c %x %s %x", key->type() == QEvent::KeyPress ? 'P' : 'R', key->key(),
                  text.empty() ? "-" : text.c_str(), static_cast<unsigned>(key->modifiers().toInt()));
    return told;
}

// The layer's event of each X key waits for the toolkit's own of it, which
// comes later (the toolkit reads ahead) and goes first to the window,
// once, then to its widgets.
class TXKeyWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TXKeyWatch(TXKeySeen seen) : seen_(std::move(seen)) { }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (const xcb_key_press_event_t* key = keyboard_.KeyAmong(eventType, message))
            layers_.push_back(Told(keyboard_.KeyEventOf(XConnection(), *key).get()));
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event->spontaneous() &&
            watched->isWindowType() && !layers_.empty()) {
            const std::string layers = layers_.front();
            layers_.pop_front();
            seen_(Told(static_cast<QKeyEvent*>(event)), layers);
        }
        return false;
    }

private:
    TXKeySeen seen_;
    TXKeyboard keyboard_;
    std::deque<std::string> layers_;
};

} // namespace

void WatchXKeys(TXKeySeen seen)
{
    auto* watch = new TXKeyWatch(std::move(seen)); // lives as long as the toolkit
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
    qApp->installNativeEventFilter(watch);
}

} // namespace ui::test
