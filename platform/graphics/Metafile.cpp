/*
 * Reads a whole metafile from a stream, chooses the EMF or WMF parser by two fixed header values,
 * and keeps the parsed document behind a shared pointer so that assigned copies share it. Drawing
 * hands the document to the player for its kind. Width and height start from the parsed document,
 * but setters may change them later.
 */
#include "platform/graphics/Metafile.h"

#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/MetafileRecords.h"
#include "platform/rtl/Streams.h"

IMPLEMENT_CLASS(TMetafile)

namespace {

// Larger files are refused before their bytes are read.
constexpr std::int64_t kMaxFileBytes = std::int64_t{256} << 20;

bool LooksEnhanced(const std::vector<std::uint8_t>& bytes)
{
    gfx::metafile::RecordReader r(bytes.data(), bytes.size());
    // Both the value at offset 0 and the one at offset 40 must match; any other bytes go to the
    // WMF parser.
    return r.U32(0) == 1 && r.U32(40) == 0x464D4520;
}

} // namespace

TMetafile::TMetafile() { SetTransparentQuietly(true); }
TMetafile::~TMetafile() = default;

void TMetafile::Assign(const TPersistent* source)
{
    if (!source) {
        document_.reset();
        width_ = height_ = 0;
        Changed(this);
        return;
    }
    if (const auto* other = dynamic_cast<const TMetafile*>(source)) {
        // Assigning a picture to itself returns early and fires no Changed.
        if (other == this)
            return;
        // The document is const and shared, so both pictures play the same commands and neither
        // can alter them.
        document_ = other->document_;
        width_ = other->width_;
        height_ = other->height_;
        Changed(this);
        return;
    }
    TGraphic::Assign(source);
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect)
{
    // A rectangle with a zero side draws nothing.
    if (!document_ || rect.Width() == 0 || rect.Height() == 0)
        return;
    if (document_->Kind == gfx::metafile::Format::Emf)
        gfx::metafile::PlayEmf(*document_, canvas, rect);
    else
        gfx::metafile::PlayWmf(*document_, canvas, rect);
}

void TMetafile::SetWidth(int value)
{
    // An unchanged side fires no Changed.
    if (value == width_)
        return;
    width_ = value;
    Changed(this);
}

void TMetafile::SetHeight(int value)
{
    if (value == height_)
        return;
    height_ = value;
    Changed(this);
}

bool TMetafile::Enhanced() const { return document_ && document_->Kind == gfx::metafile::Format::Emf; }

void TMetafile::LoadFromStream(TStream& stream)
{
    const std::int64_t size = stream.Size() - stream.Position();
    // An empty remainder or one over 256 MiB is refused before allocating, with the WMF message
    // even when the file is an EMF.
    if (size <= 0 || size > kMaxFileBytes)
        throw EInvalidGraphic(gfx::metafile::InvalidMetafileMessage("WMF"));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.ReadBuffer(bytes.data(), size);
    // Parsing finishes before document_ is replaced, so a parser that throws leaves the old
    // picture in place.
    auto document = LooksEnhanced(bytes) ? gfx::metafile::ParseEmf(std::move(bytes))
                                         : gfx::metafile::ParseWmf(std::move(bytes));
    document_ = std::move(document);
    // Loading resets the size to the document's natural size, discarding earlier SetWidth and
    // SetHeight calls.
    width_ = document_->Width;
    height_ = document_->Height;
    Changed(this);
}

void TMetafile::SaveToStream(TStream& stream)
{
    if (document_ && !document_->Bytes.empty())
        stream.WriteBuffer(document_->Bytes.data(), static_cast<std::int64_t>(document_->Bytes.size()));
}
