// The picture and file helpers of the editor's settings unit.

#include "editor/app/VisteloSetup.h"

#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "core/VisteloNPics.h"
#include "editor/app/PicPreview.h"
#include "imageformats/TargaGraphic.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace VisteloSetup {

int EditPictureFormat = -1;
TJPEGCompressionWord EditPictureJPEGSettings = JPEGCompressionWord::DefaultJPEGCompressionWord;
bool EditPictureTargaCompressed = true;

namespace {

std::string UpperExt(const std::string& fileName)
{
    std::string ext = rtl::ExtractFileExt(fileName);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext;
}

constexpr const char* SavePictureErrorText =
    "Es ist ein Fehler beim Speichern des Bildes aufgetreten. Evtl. ist die Festplatte voll, oder es steht nicht "
    "genügend Arbeitsspeicher für den Speichervorgang zur Verfügung. Bei zu wenig Speicher, versuchen Sie es bitte "
    "mit dem BMP-Format.";

} // namespace

int SaveFormatFromExt(const std::string& FileName)
{
    const std::string ext = UpperExt(FileName);
    if (ext == ".BMP")
        return 0;
    if (ext == ".JPG" || ext == ".JPEG")
        return 1;
    if (ext == ".TGA")
        return 2;
    return -1;
}

std::string ChangeExtToSaveFormat(const std::string& FileName, int Format)
{
    static const char* const extensions[] = {".bmp", ".jpg", ".tga"};
    if (FileName.empty() || Format < 0 || Format > 2)
        return FileName;
    return rtl::ChangeFileExt(FileName, extensions[Format]);
}

bool EqualPlacementRects(const TPlacementRectExt& A, const TPlacementRectExt& B) { return A == B; }

void DrawBitmapScaled(const TBitmap& Source, TCanvas& Canvas, int X, int Y, int Width, int Height)
{
    if (Width <= 0 || Height <= 0 || Source.Empty())
        return;
    // The sampling reads three bytes a pixel.
    std::unique_ptr<TBitmap> converted;
    if (Source.PixelFormat() != pf24bit) {
        converted = std::make_unique<TBitmap>();
        converted->Assign(&Source);
        converted->SetPixelFormat(pf24bit);
    }
    const TBitmap& source = converted ? *converted : Source;
    TBitmap work(Width, Height, pf24bit);
    const double rowStep = static_cast<double>(source.Height()) / Height;
    const double columnStep = static_cast<double>(source.Width()) / Width;
    // Rows are filled from the bottom up, each from the source row as far
    // above the source's last row as this row is above the work's last.
    for (int row = 0; row < Height; ++row) {
        const int sourceRow = std::clamp(static_cast<int>(source.Height() - 1 - row * rowStep), 0, source.Height() - 1);
        const std::uint8_t* from = source.ScanLine(sourceRow);
        std::uint8_t* to = work.ScanLine(Height - 1 - row);
        double column = 0;
        for (int x = 0; x < Width; ++x, column += columnStep) {
            const int sourceColumn = std::min(static_cast<int>(column), source.Width() - 1);
            std::copy_n(from + sourceColumn * 3, 3, to + x * 3);
        }
    }
    work.PixelsChanged(Rect(0, 0, Width, Height));
    Canvas.Draw(X, Y, work);
}

void DrawPictureInImage(TImage& Image, TGraphic& Picture, const TPicInfoObject& Entry, bool ForceStretch)
{
    TPicInfoObject placed;
    placed.Assign(&Entry);
    placed.Stretch = placed.Stretch || ForceStretch;
    if (!placed.Stretch && !placed.Center)
        placed.Proportions = true;
    const int width = Image.Width();
    const int height = Image.Height();
    const TRect target = PictureLoading::PicPos(Picture.Width(), Picture.Height(), placed, width, height);
    TBitmap& canvasBitmap = Image.Picture().Bitmap();
    canvasBitmap.SetPixelFormat(pf24bit);
    canvasBitmap.SetSize(width, height);
    TCanvas& canvas = canvasBitmap.Canvas();
    canvas.Brush.Color = Entry.BackgroundColor;
    canvas.FillRect(Rect(0, 0, width, height));
    canvas.StretchDraw(target, Picture);
    Image.Invalidate();
}

namespace {

// Reading the source failed; writing failures raise the file layer's
// EInOutError.
struct ReadFailure {
    int Code;
};

// Writes all bytes; raises EWriteError with the errno of a failure.
void WriteAll(int out, const char* bytes, size_t count, const std::string& dest)
{
    for (size_t written = 0; written < count;) {
        const ssize_t put = write(out, bytes + written, count - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            const int error = put < 0 ? errno : EIO;
            throw EWriteError("Cannot write file \"" + dest + "\"", error);
        }
        written += static_cast<size_t>(put);
    }
}

// Reads up to Count bytes; at least one, or raises ReadFailure (EIO at an
// early end: the file shrank while it was copied).
size_t ReadSome(int in, char* bytes, size_t count)
{
    for (;;) {
        const ssize_t got = read(in, bytes, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ReadFailure{errno};
        if (got == 0)
            throw ReadFailure{EIO};
        return static_cast<size_t>(got);
    }
}

class FileHandle {
public:
    explicit FileHandle(int handle) : handle_(handle) { }
    ~FileHandle()
    {
        if (handle_ >= 0)
            close(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return handle_; }
    // Closes now: a write error may only show here.
    bool Close()
    {
        const int handle = handle_;
        handle_ = -1;
        return close(handle) == 0;
    }

private:
    int handle_;
};

// Copies up to Count bytes inside the kernel, sparing the trip through a
// buffer: at least one byte, or 0 when the source ended early or the kernel
// does not copy between these files; the buffer then finds out which. A
// full disk raises EWriteError at once.
size_t KernelCopy(int in, int out, size_t count, const std::string& dest)
{
    for (;;) {
        const ssize_t copied = copy_file_range(in, nullptr, out, nullptr, count, 0);
        if (copied > 0)
            return static_cast<size_t>(copied);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            throw EWriteError("Cannot write file \"" + dest + "\"", errno);
        return 0;
    }
}

// The kernel copies best in large pieces: one call per block of
// CopyBlockSize took half as long again as the whole copy by cp.
constexpr std::int64_t KernelPiece = 4 * 1024 * 1024;

// Brings the staged file to at least `until` bytes (`done` so far): inside
// the kernel a large piece at a time, through a buffer a block at a time.
void CopyUntil(int in, int out, const std::string& staged, std::int64_t size, std::int64_t until, std::int64_t& done,
               bool& inKernel, std::vector<char>& buffer)
{
    while (done < until) {
        size_t got = inKernel ? KernelCopy(in, out, static_cast<size_t>(std::min(KernelPiece, size - done)), staged)
                              : 0;
        if (got == 0) {
            inKernel = false;
            buffer.resize(static_cast<size_t>(CopyBlockSize));
            got = ReadSome(in, buffer.data(), static_cast<size_t>(until - done));
            WriteAll(out, buffer.data(), got, staged);
        }
        done += static_cast<std::int64_t>(got);
    }
}

// Copies the bytes into the staged file, reporting block by block.
void CopyBlocks(int in, const std::string& staged, std::int64_t size, const TCopyProgress& progress)
{
    // The staged file was made empty; truncating it again would have the
    // file system write it out at close, as it does for a file rewritten
    // in place.
    FileHandle out(open(staged.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.Get() < 0)
        throw EFCreateError("Cannot open file \"" + staged + "\"", errno);
    bool inKernel = true;
    std::vector<char> buffer;
    std::int64_t done = 0;
    for (std::int64_t copied = 0; copied < size;) {
        copied += std::min(CopyBlockSize, size - copied);
        CopyUntil(in, out.Get(), staged, size, copied, done, inKernel, buffer);
        if (progress)
            progress(copied, size);
        if (Application)
            Application->ProcessMessages();
    }
    if (!out.Close())
        throw EWriteError("Cannot write file \"" + staged + "\"", errno);
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool Failed(TCopyError& error, int code, bool reading)
{
    error = {code != 0 ? code : EIO, reading};
    return false;
}

bool CopyKeepingDate(const std::string& source, const std::string& dest, const TCopyProgress& progress,
                     TCopyError& error, rtl::TFolderBatch* batch)
{
    // The same file under another name would be emptied by writing it, so
    // identity counts, not the text of the names.
    if (source == dest || SameFile(source, dest))
        return true;
    FileHandle in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info { };
    if (in.Get() < 0 || fstat(in.Get(), &info) != 0)
        return Failed(error, errno, true);
    if (!S_ISREG(info.st_mode))
        return Failed(error, S_ISDIR(info.st_mode) ? EISDIR : EINVAL, true);
    if (progress)
        progress(0, info.st_size);
    try {
        const auto fill = [&](const std::string& staged) { CopyBlocks(in.Get(), staged, info.st_size, progress); };
        if (batch)
            batch->Replace(dest, fill);
        else
            rtl::ReplaceFileAtomically(dest, fill);
    } catch (const ReadFailure& failure) {
        return Failed(error, failure.Code, true);
    } catch (const std::exception& failure) {
        return Failed(error, rtl::SaveErrorCode(failure), false);
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (utimensat(AT_FDCWD, dest.c_str(), times, 0) != 0 || chmod(dest.c_str(), info.st_mode & 07777) != 0)
        return Failed(error, errno, false);
    return true;
}

} // namespace

std::string CopyErrorReason(const TCopyError& Error)
{
    if (!Error.Reading)
        return rtl::SaveErrorReason(Error.Code);
    switch (Error.Code) {
    case ENOENT:
    case ENOTDIR: return "Die Datei ist nicht vorhanden.";
    case EACCES:
    case EPERM: return "Sie haben keine Leserechte für diese Datei.";
    case EISDIR: return "Das ist ein Ordner, keine Datei.";
    case EINVAL: return "Das ist keine gewöhnliche Datei.";
    case EIO: return "Die Datei kann nicht vollständig gelesen werden.";
    default: return "Die Datei kann nicht gelesen werden (Fehler Nummer " + std::to_string(Error.Code) + ").";
    }
}

bool CopyFileKeepDateReporting(const std::string& Source, const std::string& Dest, const TCopyProgress& Progress,
                               TCopyError* Error, rtl::TFolderBatch* Batch)
{
    TCopyError error;
    const bool copied = CopyKeepingDate(Source, Dest, Progress, error, Batch);
    if (Error)
        *Error = error;
    return copied;
}

bool CopyFileKeepDate(const std::string& Source, const std::string& Dest, TProgressBar* Progress, TCopyError* Error)
{
    TCopyProgress report;
    if (Progress) {
        report = [Progress](std::int64_t copied, std::int64_t size) {
            if (copied == 0)
                Progress->SetMax(static_cast<int>(std::min<std::int64_t>(size, INT32_MAX)));
            Progress->SetPosition(static_cast<int>(std::min<std::int64_t>(copied, INT32_MAX)));
        };
    }
    const bool copied = CopyFileKeepDateReporting(Source, Dest, report, Error);
    if (Progress)
        Progress->SetPosition(0);
    return copied;
}

namespace {

// Remembers what kind of file the picture came from, to save it so again.
void RememberEditPictureKind(const TGraphic* graphic)
{
    EditPictureFormat = -1;
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(graphic)) {
        EditPictureFormat = 1;
        EditPictureJPEGSettings = JPEGCompressionWord::GetJPEGCompressionWord(*jpeg);
    } else if (const auto* targa = dynamic_cast<const TTargaGraphic*>(graphic)) {
        EditPictureFormat = 2;
        EditPictureTargaCompressed = targa->ImageProperties().Compression == ctRLE;
    } else if (graphic && graphic->ClassType() == TBitmap::StaticClass()) {
        EditPictureFormat = 0;
    } else if (dynamic_cast<const TSmoothBitmap*>(graphic)) {
        EditPictureFormat = 0;
    }
}

// Replaces the picture's graphic by a 24-bit smooth bitmap of it; metafiles
// and smooth bitmaps stay as they are.
void ConvertForEditing(TPicture& picture)
{
    TGraphic* graphic = picture.Graphic();
    if (!graphic || dynamic_cast<TMetafile*>(graphic) || dynamic_cast<TSmoothBitmap*>(graphic))
        return;
    auto bitmap = std::make_unique<TSmoothBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(graphic->Width(), graphic->Height());
    bitmap->Canvas().Draw(0, 0, *graphic);
    picture.TakeGraphic(std::move(bitmap));
}

} // namespace

int LoadPictureForEditing(const std::string& FileName, const std::string& BaseFileName, TPicture& Picture)
{
    try {
        const std::string name = PictureLoading::RelFileName(FileName, BaseFileName);
        if (name.empty())
            return elInvalidPicture;
        Picture.LoadFromFile(name);
        Setup::OrigWidth = Picture.Width();
        Setup::OrigHeight = Picture.Height();
        RememberEditPictureKind(Picture.Graphic());
        auto* jpeg = dynamic_cast<TJPEGImage*>(Picture.Graphic());
        if (jpeg && Setup::SpeedUpJPEGPreview && Setup::ReduceSize)
            jpeg->SetScale(PictureLoading::JpegScaleFor(Setup::OrigWidth, Setup::OrigHeight, Setup::WidthMaxRed,
                                                        Setup::HeightMaxRed));
        ConvertForEditing(Picture);
        if (auto* smooth = dynamic_cast<TSmoothBitmap*>(Picture.Graphic())) {
            smooth->Smooth = Setup::SmoothScale;
            smooth->DrawToBuffer = !Setup::LowMemory;
            smooth->SetPixelFormat(pf24bit);
        }
        return elOK;
    } catch (const std::bad_alloc&) {
        return elOutOfMemory;
    } catch (const EOutOfMemory&) {
        return elOutOfMemory;
    } catch (...) {
        return elInvalidPicture;
    }
}

namespace {

void SaveJpeg(TBitmap& bitmap, const std::string& fileName, TJPEGCompressionWord settings)
{
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    JPEGCompressionWord::SetJPEGCompressionWord(jpeg, settings);
    jpeg.Compress();
    jpeg.SaveToFile(fileName);
}

void SaveTarga(TBitmap& bitmap, const std::string& fileName, bool compressed)
{
    TTargaGraphic targa;
    targa.Assign(&bitmap);
    TFileStream stream(fileName, fmCreate);
    targa.SaveToStream(stream, compressed);
}

// Every failed save says so, with the reason the system gave; JPEG and TGA
// keep their advice to try BMP, which needs the least memory.
std::string FailureText(int format, const std::string& reason)
{
    return format == 0 ? reason : std::string(SavePictureErrorText) + "\r\r" + reason;
}

} // namespace

bool SavePictureFile(TBitmap& Bitmap, const std::string& FileName, int Format, bool TargaCompressed,
                     TJPEGCompressionWord JPEGSettings)
{
    if (Format < 0 || Format > 2) {
        char text[128];
        std::snprintf(text, sizeof text, "Ungültiges Bildformat (%d). Versuchen Sie es mit \"Speichern unter\".",
                      Format);
        ui::ShowMessage(text);
        return false;
    }
    // Written beside the file and put in its place only when complete: a
    // full disk or a missing right never leaves the picture half-written,
    // and the user learns why it failed whatever the format.
    try {
        rtl::ReplaceFileAtomically(FileName, [&](const std::string& staged) {
            if (Format == 0)
                Bitmap.SaveToFile(staged);
            else if (Format == 1)
                SaveJpeg(Bitmap, staged, JPEGSettings);
            else
                SaveTarga(Bitmap, staged, TargaCompressed);
        });
        return true;
    } catch (const std::bad_alloc&) {
        ui::ShowMessage(FailureText(Format, rtl::SaveErrorMessage(FileName, ENOMEM)));
        return false;
    } catch (const std::exception& failure) {
        ui::ShowMessage(FailureText(Format, rtl::SaveErrorMessage(FileName, failure)));
        return false;
    } catch (...) {
        ui::ShowMessage(FailureText(Format, rtl::SaveErrorMessage(FileName, 0)));
        return false;
    }
}

bool LoadPictureIntoImage(const std::string& FileName, const std::string& BaseFileName, TImage& Image)
{
    const TLoadError error = PictureLoading::LoadPicture(FileName, BaseFileName, Image.Picture());
    if (error == leOK)
        return true;
    PictureLoading::PicLoadError(Image.Picture(), Image.Width(), Image.Height(), error);
    return false;
}

void OpenPicturePreview(TPicInfoObject* Picture)
{
    // A window of its own for every call: the window goes when it is closed,
    // and a second preview must not reach for the first one.
    if (!Picture)
        return;
    std::unique_ptr<TPicPreviewForm> form(new TPicPreviewForm(Application));
    form->Execute(*Picture);
}

} // namespace VisteloSetup
