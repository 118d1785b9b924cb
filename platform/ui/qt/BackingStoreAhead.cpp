#include "platform/ui/qt/BackingStoreAhead.h"

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstddef>
#include <system_error>

#include "platform/rtl/LargeMemory.h"

namespace ui {

TBackingStoreAhead::~TBackingStoreAhead() { Finish(); }

void TBackingStoreAhead::Finish()
{
    if (mapping_.joinable())
        mapping_.join();
}

void TBackingStoreAhead::Prepare(QWidget& Window)
{
    QBackingStore* store = Window.backingStore();
    if (!store || Window.size().isEmpty())
        return;
    store->resize(Window.size());
    // The pixels are reachable only inside a paint; none is drawn.
    store->beginPaint(QRegion(Window.rect()));
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    uchar* pixels = image ? image->bits() : nullptr;
    const auto bytes = image ? static_cast<std::size_t>(image->sizeInBytes()) : 0;
    store->endPaint();
    if (!pixels || bytes < rtl::LargeBlockSize)
        return;
    Finish();
    // Mapping pages in leaves their contents as they are. Should the
    // toolkit replace the memory meanwhile, the call maps in nothing.
    try {
        mapping_ = std::thread([pixels, bytes] { rtl::PrepareForWriting(pixels, bytes); });
    } catch (const std::system_error&) {
        // Without a worker the first paint maps the memory in itself.
    }
}

} // namespace ui
