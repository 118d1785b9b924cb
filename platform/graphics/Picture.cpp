/*
 * Keeps one graphic object per picture, plus a process-wide table that maps file extensions and
 * clipboard format numbers to graphic classes. Loading looks up the class for a file's extension
 * or a clipboard number, creates an instance, reads into it and only then swaps it in through
 * Hold. Hold connects the graphic's change and progress events to the picture's own. The table
 * starts from the built-in formats and is guarded by one mutex. It hands out copies, so the gfx
 * helpers that build dialog filters and masks filter those copies without holding the lock.
 */
#include "platform/graphics/Picture.h"

#include <algorithm>
#include <mutex>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

IMPLEMENT_CLASS(TPicture)

namespace {

std::string NormalizedExtension(const std::string& extension)
{
    // Drops one leading dot and lowers ASCII capitals only, so ".JPG" and "Jpg" both become "jpg";
    // an empty string or "." yields an empty string, which Register rejects.
    std::string ext = extension.substr(extension.empty() || extension[0] != '.' ? 0 : 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return ext;
}

// The formats the platform knows by itself; picture libraries add theirs.
std::vector<gfx::TFileFormat> BuiltInFormats()
{
    return {
        {"bmp", "Bitmaps", TBitmap::StaticClass()},
        {"dib", "Bitmaps", TBitmap::StaticClass()},
        {"rle", "Bitmaps", TBitmap::StaticClass()},
        {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
        {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()},
        {"jpe", "JPEG Image File", TJPEGImage::StaticClass()},
        {"jfif", "JPEG Image File", TJPEGImage::StaticClass()},
        {"ico", "Icons", TIcon::StaticClass()},
        {"wmf", "Metafiles", TMetafile::StaticClass()},
        {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
    };
}

// Registrations happen at start-up and shut-down; pictures may be loaded by
// worker threads, so every access is locked.
class FormatRegistry {
public:
    // The function-local static is built once on first use, even when several threads call this at
    // the same time.
    static FormatRegistry& Instance()
    {
        static FormatRegistry registry;
        return registry;
    }

    void Register(const std::string& extension, const std::string& description, TGraphicClass graphicClass)
    {
        const std::string ext = NormalizedExtension(extension);
        // An extension that normalises to nothing, or a null class, is ignored, so every stored
        // entry has a non-empty extension and a class that later InheritsFrom calls can
        // dereference.
        if (ext.empty() || !graphicClass)
            return;
        std::lock_guard guard(lock_);
        auto found = Find(ext);
        // Registering an extension again overwrites its entry in place and keeps its position, so
        // the order that GraphicExtension and the filters see does not change.
        if (found != formats_.end())
            *found = {ext, description, graphicClass};
        else
            formats_.push_back({ext, description, graphicClass});
    }

    void Unregister(TGraphicClass graphicClass)
    {
        std::lock_guard guard(lock_);
        // InheritsFrom matches the class's descendants as well, so unregistering a base class also
        // drops every file and clipboard format of its subclasses.
        std::erase_if(formats_, [&](const gfx::TFileFormat& f) { return f.GraphicClass->InheritsFrom(graphicClass); });
        std::erase_if(clipboardFormats_,
                      [&](const gfx::TClipboardFormat& f) { return f.GraphicClass->InheritsFrom(graphicClass); });
    }

    void RegisterClipboard(std::uint32_t format, TGraphicClass graphicClass)
    {
        if (format == 0 || !graphicClass)
            return;
        std::lock_guard guard(lock_);
        // A format number is kept only once: the old entry is removed and the new one appended, so
        // a re-registered number moves to the end of the list.
        std::erase_if(clipboardFormats_, [&](const gfx::TClipboardFormat& f) { return f.Format == format; });
        clipboardFormats_.push_back({format, graphicClass});
    }

    std::vector<gfx::TClipboardFormat> ClipboardFormats()
    {
        std::lock_guard guard(lock_);
        // Returned by value, so callers such as GraphicClassOfClipboardFormat scan without holding
        // the lock while another thread registers.
        return clipboardFormats_;
    }

    std::vector<gfx::TFileFormat> Formats()
    {
        std::lock_guard guard(lock_);
        return formats_;
    }

    TGraphicClass ClassOf(const std::string& extension)
    {
        std::lock_guard guard(lock_);
        // The key is normalised the same way as at registration, so "BMP" and ".bmp" both find the
        // "bmp" entry.
        auto found = Find(NormalizedExtension(extension));
        return found == formats_.end() ? nullptr : found->GraphicClass;
    }

private:
    // Private, so Instance is the only way in; the built-in list is in place before any
    // registration, which lets a later Register of a built-in extension replace that entry.
    FormatRegistry() : formats_(BuiltInFormats()) { }

    std::vector<gfx::TFileFormat>::iterator Find(const std::string& ext)
    {
        return std::find_if(formats_.begin(), formats_.end(),
                            [&](const gfx::TFileFormat& f) { return f.Extension == ext; });
    }

    std::mutex lock_;
    std::vector<gfx::TFileFormat> formats_;
    std::vector<gfx::TClipboardFormat> clipboardFormats_;
};

std::vector<gfx::TFileFormat> FormatsOfClass(TGraphicClass graphicClass)
{
    std::vector<gfx::TFileFormat> formats = FormatRegistry::Instance().Formats();
    // Keeps only the entries whose class inherits from graphicClass, in registration order.
    std::erase_if(formats, [&](const gfx::TFileFormat& f) { return !f.GraphicClass->InheritsFrom(graphicClass); });
    return formats;
}

std::string JoinedPatterns(const std::vector<gfx::TFileFormat>& formats)
{
    std::string patterns;
    for (const gfx::TFileFormat& f : formats)
        patterns += (patterns.empty() ? "*." : ";*.") + f.Extension;
    return patterns;
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Hold(std::unique_ptr<TGraphic> graphic)
{
    // The move assignment destroys the previously held graphic.
    graphic_ = std::move(graphic);
    if (graphic_) {
        // The graphic's events are routed to the picture; the lambdas capture this and are held
        // only by the graphic the picture owns.
        graphic_->OnChange = [this](TObject*) { Changed(this); };
        graphic_->OnProgress = [this](TObject* sender, TProgressStage stage, std::uint8_t percent, bool redraw,
                                      const TRect& r,
                                      const std::string& msg) { Progress(sender, stage, percent, redraw, r, msg); };
    }
    // Fires even when the picture is emptied, so listeners see every replacement.
    Changed(this);
}

void TPicture::SetGraphic(const TGraphic* graphic)
{
    // Passing the held graphic back in returns without making a copy, which would otherwise
    // replace the graphic with a copy of itself and fire OnChange; nullptr falls through and
    // empties the picture.
    if (graphic == graphic_.get() && graphic)
        return;
    if (!graphic) {
        Hold(nullptr);
        return;
    }
    // The copy is created from the source's runtime class, so it has the same type as the source,
    // and Assign then copies the contents.
    auto copy = graphic->ClassType()->CreateAs<TGraphic>();
    copy->Assign(graphic);
    Hold(std::move(copy));
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> graphic) { Hold(std::move(graphic)); }

TBitmap& TPicture::Bitmap()
{
    // dynamic_cast of an empty picture's nullptr also fails, so an empty picture gets a new bitmap
    // too.
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get()))
        return *bitmap;
    // Replacing a non-bitmap discards it and fires OnChange; the returned reference refers to the
    // graphic held until the next replacement.
    Hold(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*graphic_);
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName)
{
    const std::string ext = ExtractFileExt(fileName);
    const TGraphicClass graphicClass = gfx::GraphicClassOfExtension(ext);
    if (!graphicClass)
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    // The new graphic reports progress while it loads, even though it is not held yet. OnChange is
    // connected only by Hold, which runs after LoadFromFile returns without throwing, so a failed
    // load leaves the current graphic in place.
    auto graphic = graphicClass->CreateAs<TGraphic>();
    graphic->OnProgress = [this](TObject* sender, TProgressStage stage, std::uint8_t percent, bool redraw,
                                 const TRect& r,
                                 const std::string& msg) { Progress(sender, stage, percent, redraw, r, msg); };
    graphic->LoadFromFile(fileName);
    Hold(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName)
{
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

void TPicture::Assign(const TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
    } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        SetGraphic(picture->Graphic());
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(source);
    }
}

void TPicture::AssignTo(TPersistent* dest) const
{
    // Only a TGraphic destination takes the held graphic, through its own Assign; an empty picture
    // or any other destination goes to the base class's handling.
    if (graphic_ && dynamic_cast<TGraphic*>(dest)) {
        dest->Assign(graphic_.get());
        return;
    }
    TPersistent::AssignTo(dest);
}

void TPicture::Changed(TObject*)
{
    // The sender argument is ignored: listeners receive the picture, whether the change came from
    // the picture or from its graphic.
    if (OnChange)
        OnChange(this);
}

void TPicture::Progress(TObject* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow, const TRect& r,
                        const std::string& msg)
{
    if (OnProgress)
        OnProgress(sender, stage, percentDone, redrawNow, r, msg);
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicClass graphicClass)
{
    FormatRegistry::Instance().Register(extension, description, graphicClass);
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass)
{
    FormatRegistry::Instance().Unregister(graphicClass);
}

void TPicture::RegisterClipboardFormat(std::uint32_t format, TGraphicClass graphicClass)
{
    FormatRegistry::Instance().RegisterClipboard(format, graphicClass);
}

void TPicture::LoadFromClipboardFormat(std::uint32_t format, const std::vector<std::uint8_t>& data)
{
    const TGraphicClass graphicClass = gfx::GraphicClassOfClipboardFormat(format);
    if (!graphicClass)
        throw EInvalidGraphic("Unsupported clipboard format " + std::to_string(format));
    auto graphic = graphicClass->CreateAs<TGraphic>();
    TMemoryStream stream;
    // The data is copied into a memory stream and rewound, so LoadFromStream reads from the first
    // byte; Hold runs only if that read returns.
    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    stream.SetPosition(0);
    graphic->LoadFromStream(stream);
    Hold(std::move(graphic));
}

namespace gfx {

std::vector<TFileFormat> RegisteredFileFormats() { return FormatRegistry::Instance().Formats(); }

TGraphicClass GraphicClassOfExtension(const std::string& extension)
{
    return FormatRegistry::Instance().ClassOf(extension);
}

std::vector<TClipboardFormat> RegisteredClipboardFormats() { return FormatRegistry::Instance().ClipboardFormats(); }

TGraphicClass GraphicClassOfClipboardFormat(std::uint32_t format)
{
    // Scans a copy taken under the lock; a format number appears at most once because
    // RegisterClipboard removes duplicates.
    for (const TClipboardFormat& f : RegisteredClipboardFormats())
        if (f.Format == format)
            return f.GraphicClass;
    return nullptr;
}

std::uint32_t ClipboardFormatOfClass(TGraphicClass graphicClass)
{
    for (const TClipboardFormat& f : RegisteredClipboardFormats())
        if (graphicClass && graphicClass->InheritsFrom(f.GraphicClass))
            return f.Format;
    return 0;
}

std::string GraphicFilter(TGraphicClass graphicClass)
{
    const std::vector<TFileFormat> formats = FormatsOfClass(graphicClass);
    if (formats.empty())
        return {};
    const std::string all = JoinedPatterns(formats);
    // For a class registered only as "ico" this yields "Alle (*.ico)|*.ico|Icons (*.ico)|*.ico":
    // the combined entry first, then one entry per extension.
    std::string filter = "Alle (" + all + ")|" + all;
    for (const TFileFormat& f : formats) {
        const std::string pattern = "*." + f.Extension;
        filter += "|" + f.Description + " (" + pattern + ")|" + pattern;
    }
    return filter;
}

std::string GraphicExtension(TGraphicClass graphicClass)
{
    const std::vector<TFileFormat> formats = FormatsOfClass(graphicClass);
    // The first matching entry in registration order; with the built-in table, TBitmap gives
    // "bmp".
    return formats.empty() ? std::string() : formats.front().Extension;
}

std::string GraphicFileMask(TGraphicClass graphicClass) { return JoinedPatterns(FormatsOfClass(graphicClass)); }

} // namespace gfx
