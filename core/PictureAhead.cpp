/*
 * Decodes a slide's picture on a worker thread before it is needed. StartForSlide resolves the
 * file and load options on the calling thread and launches the decode. Take hands over the result
 * only if it was started for the same index and resolved name and decoded at the JPEG scale the
 * current options choose. Otherwise Take leaves Picture null and the caller loads the picture
 * itself. The worker reads no Setup values; Take writes Setup::OrigWidth and OrigHeight and
 * applies the drawing settings on the caller's thread.
 */
#include "core/PictureAhead.h"

#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/StartTrace.h"

#include <system_error>
#include <utility>

std::string SlidePictureFile(const TPicInfoObject& Entry, const std::string& ShowFile)
{
    const std::string found = PictureLoading::RelFileName(Entry.FileName, ShowFile);
    return found.empty() ? Entry.FileName : found;
}

TPictureAhead::TPictureAhead(std::int32_t Index, std::string Name) : index_(Index), name_(std::move(Name)) { }

// The future comes from std::async, so destroying an unclaimed look-ahead waits for its decode to
// finish.
TPictureAhead::~TPictureAhead() = default;

std::unique_ptr<TPictureAhead> TPictureAhead::StartForSlide(const TVistelo& Show, std::int32_t Index,
                                                            const std::string& ShowFile, int AreaWidth, int AreaHeight)
{
    const TPicInfoObject* entry = Show.GetPicInfo(Index);
    // Hidden pictures (ShowImage off) and entries without a file get no worker.
    if (!entry || !entry->ShowImage || entry->FileName.empty())
        return nullptr;
    // Found here, with the settings it depends on: the worker reads no shared
    // state. A picture not found is left to the step, which reports it.
    const std::string file = PictureLoading::RelFileName(entry->FileName, ShowFile);
    if (file.empty())
        return nullptr;
    std::unique_ptr<TPictureAhead> ahead(new TPictureAhead(Index, file));
    // The options depend on the area size. They are captured by value, together with the file and
    // the JPEG speed-up setting, at this moment.
    const TPictureLoadOptions options = PictureLoading::SlideLoadOptions(*entry, AreaWidth, AreaHeight);
    const bool speedUpJpeg = Setup::SpeedUpJPEGPreview;
    // std::async raises std::system_error when no thread can be started. There is then no
    // look-ahead and the step loads normally.
    try {
        ahead->loaded_ = std::async(std::launch::async, [file, options, speedUpJpeg] {
            rtl::StartTrace::Mark("decode begins");
            TLoaded loaded;
            loaded.Picture = std::make_unique<TPicture>();
            loaded.Error = PictureLoading::DecodePictureFile(file, *loaded.Picture, options, speedUpJpeg,
                                                             loaded.Decoded);
            rtl::StartTrace::Mark("decode done");
            return loaded;
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return ahead;
}

bool TPictureAhead::IsFor(std::int32_t Index, const std::string& Name) const
{
    return Index == index_ && Name == name_;
}

void TPictureAhead::Take(std::int32_t Index, const std::string& Name, const TPictureLoadOptions& Options,
                         std::unique_ptr<TPicture>& Picture)
{
    // Picture is cleared first, so every early return leaves it empty.
    Picture.reset();
    // After one get() the future is no longer valid, so a second Take for the same slide gives
    // null.
    if (!IsFor(Index, Name) || !loaded_.valid())
        return;
    TLoaded loaded = loaded_.get();
    rtl::StartTrace::Mark("picture taken");
    // A file that failed is tried again by the caller, which reports it.
    if (loaded.Error != leOK || !loaded.Decoded || !PictureLoading::DecodesAlike(*loaded.Decoded, Options))
        return;
    Setup::OrigWidth = loaded.Decoded->Original.cx;
    Setup::OrigHeight = loaded.Decoded->Original.cy;
    PictureLoading::PrepareForDrawing(*loaded.Picture);
    Picture = std::move(loaded.Picture);
}
