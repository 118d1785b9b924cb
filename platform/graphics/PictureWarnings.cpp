#include "platform/graphics/PictureWarnings.h"

#include <mutex>

namespace gfx {

namespace {

// Pictures load on workers too; the handler is set once the toolkit starts.
std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

TPictureWarningHandler& Handler()
{
    static TPictureWarningHandler handler;
    return handler;
}

} // namespace

void ShowPictureWarning(const std::string& Caption, const std::string& Text)
{
    TPictureWarningHandler handler;
    {
        const std::lock_guard<std::mutex> hold(HandlerLock());
        handler = Handler();
    }
    if (handler)
        handler(Caption, Text);
}

void SetPictureWarningHandler(TPictureWarningHandler NewHandler)
{
    const std::lock_guard<std::mutex> hold(HandlerLock());
    Handler() = std::move(NewHandler);
}

} // namespace gfx
