#include "platform/ui/Backend.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <utility>

#include "platform/ui/EventLoop.h"

namespace ui::backend {
namespace {

struct TSessionCalls {
    std::function<bool(bool mayAsk)> Query;
    std::function<void()> Ending;
};

TSessionCalls& Calls()
{
    static auto* calls = new TSessionCalls;
    return *calls;
}

// The manager's order to end reaches the toolkit as the application's
// quit, on which it would close every window as a user does, and each would
// ask its questions again (answered already, or not to be asked). It ends
// the program as a signal does instead.
class TSessionEndFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit || !event->spontaneous() || !Calls().Ending)
            return false;
        Calls().Ending();
        return true;
    }
};

void AnswerTheManager(QSessionManager& manager)
{
    // Asking for the user waits until the manager lets this program speak
    // (it lets one program at a time).
    const bool mayAsk = manager.allowsInteraction();
    const bool agreed = !Calls().Query || Calls().Query(mayAsk);
    if (!agreed && mayAsk)
        manager.cancel();
    if (mayAsk)
        manager.release();
}

} // namespace

void WatchSessionManager(std::function<bool(bool mayAsk)> query, std::function<void()> ending)
{
    Calls() = {std::move(query), std::move(ending)};
    static const bool watching = [] {
        EnsurePlatform();
        qApp->installEventFilter(new TSessionEndFilter(qApp));
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, AnswerTheManager, Qt::DirectConnection);
        return true;
    }();
    static_cast<void>(watching);
}

} // namespace ui::backend
