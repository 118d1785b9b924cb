/*
 * Builds the German summary and closing texts for the conversion assistant, and does the
 * conversion itself. ConvertPictures walks the picture list and sends each chosen entry to
 * ConvertPicture. ConvertPicture loads the picture, sizes it through PictureRender and TargetSize,
 * encodes it with Encode and writes it under a name from NewFileName. It changes the entry and
 * removes the old file only after the new file was written. Load and save failures come back as a
 * result code plus a Reason text, which ConvertPictures collects for FinalMessage. ChosenCount and
 * ConvertPictures both test entries by index through IsChosen.
 */
#include "editor/tools/ConvertAssistentLogic.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <new>
#include <sys/stat.h>

#include "catalog/PicInfoUnit.h"
#include "core/PictureLoading.h"
#include "core/RectTools.h"
#include "core/VisteloNPics.h"
#include "editor/tools/PictureRender.h"
#include "imageformats/TargaGraphic.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/rtl/Streams.h"

namespace ConvertAssistentLogic {
namespace {

// Indexed by TConvertFormat, so the order must stay cfBMP, cfJPEG, cfTGA.
const char* const Extensions[] = {".bmp", ".jpg", ".tga"};

// Formats into a 1024-byte buffer that snprintf truncates if it is too small. The second number is
// passed even when the format has a single %d; printf ignores the extra argument.
std::string Printf(const char* format, int a, int b = 0)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A user folder counts only when the switch is on and a folder is named. An empty UserDir falls
// back to each picture's own folder, both in the summary and in NewFileName.
bool UsesUserDir(const TConvertSettings& settings) { return settings.UseUserDir && !settings.UserDir.empty(); }

// The text ends in a space because SummaryText appends "in folgendes Format" right after it. Any
// value other than the two marked choices reads as all pictures.
std::string WhichText(TConvertWhich which)
{
    switch (which) {
    case cwGreenMarked: return "allen Dateien aus der Bilderliste, die mit einem grünen Häkchen markiert sind ";
    case cwMarked: return "allen markierten Dateien aus der Bilderliste ";
    default: return "allen Dateien aus der Bilderliste ";
    }
}

// For JPEG the settings word is turned into a quality and then into the percent shown. The %%
// prints a literal percent sign.
std::string FormatText(const TConvertSettings& settings)
{
    switch (settings.Format) {
    case cfJPEG:
        return Printf("JPEG (Kompression: %d%%) - verlustbehaftet",
                      JPEGCompressionWord::CompressionPercentOf(JPEGCompressionWord::QualityOf(settings.JPEGSettings)));
    case cfTGA: return "TrueVision Targa (TGA) - verlustfrei";
    default: return "Windows Bitmap (BMP) - verlustfrei";
    }
}

// A metafile kept at its own size gets at most the size the tools draw it at.
std::string MetafileSizeText()
{
    return Printf(" Vektorbilder (WMF, EMF) behalten ihre Größe nur bis %d Pixel Breite oder Höhe; größere werden mit "
                  "gleichen Seitenverhältnissen auf %d Pixel verkleinert.",
                  PictureRender::MaxMetafileSide, PictureRender::MaxMetafileSide);
}

// With only smaller or only bigger, some pictures keep their own size, so the metafile note is
// added. With plain resizing every picture gets the set size and the note is left out.
std::string SizeText(const TConvertSettings& settings)
{
    if (!settings.Resize)
        return "Die Größe (Breite, Höhe) der Bilder wird nicht verändert." + MetafileSizeText() + "\r\n\r\n";
    const char* which = settings.OnlySmaller ? "nur kleinere Bilder"
        : settings.OnlyBigger                ? "nur größere Bilder"
                                             : "alle Bilder";
    // Pictures the choice leaves alone keep their own size.
    const bool someKept = settings.OnlySmaller || settings.OnlyBigger;
    return Printf("Die Größe der Bilder wird verändert:\r\nBreite: %d Pixel, Höhe: %d Pixel,\r\nWobei ", settings.Width,
                  settings.Height) +
        which + " verändert werden. Die Seitenverhältnisse werden dabei " + (settings.KeepProportions ? "" : "nicht ") +
        "beibehalten." + (someKept ? MetafileSizeText() : "") + "\r\n\r\n";
}

std::string OldFilesText(TConvertOldFiles oldFiles)
{
    switch (oldFiles) {
    case coDelete: return "Die alten Bilder werden unwiderruflich vom Datenträger gelöscht.";
    case coDontUseNew: return "Die alten Bilder werden in der Bilderliste belassen.";
    default:
        return "Die alten Bilder werden auf dem Datenträger belassen, aber durch die neuen in der Bilderliste "
               "ausgetauscht.";
    }
}

// The file's bytes in the chosen format.
std::string Encode(TBitmap& bitmap, const TConvertSettings& settings)
{
    // Every format writes into this one memory stream. JPEG assigns the bitmap, applies the
    // settings word and compresses before saving. TGA passes the compression switch to its save.
    // Any other format is saved as BMP.
    TMemoryStream stream;
    if (settings.Format == cfJPEG) {
        TJPEGImage jpeg;
        jpeg.Assign(&bitmap);
        JPEGCompressionWord::SetJPEGCompressionWord(jpeg, settings.JPEGSettings);
        jpeg.Compress();
        jpeg.SaveToStream(stream);
    } else if (settings.Format == cfTGA) {
        TTargaGraphic targa;
        targa.Assign(&bitmap);
        targa.SaveToStream(stream, settings.TargaCompressed);
    } else {
        bitmap.SaveToStream(stream);
    }
    // The bytes are copied by size rather than up to a terminator, so zero bytes inside the
    // encoded file are kept.
    return {reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())};
}

// The one choice rule shared by ChosenCount and ConvertPictures. Green-marked needs an existing
// entry with ShowImage set, so a missing entry is not chosen. Marked uses the list selection, and
// anything else takes every index.
bool IsChosen(TConvertWhich which, int index)
{
    switch (which) {
    case cwGreenMarked: {
        const TPicInfoObject* entry = PicInfoUnit::GetPicInfoObject(index);
        return entry && entry->ShowImage;
    }
    case cwMarked: return PicInfoUnit::PicSelected(index);
    default: return true;
    }
}

} // namespace

// Linear search of the table. For example 640 x 480 gives item 2, while 640 x 481 matches nothing
// and gives UserSizeItem.
int SizeItemFor(int Width, int Height)
{
    for (int i = 0; i < SizeCount; ++i)
        if (Sizes[i].Width == Width && Sizes[i].Height == Height)
            return i;
    return UserSizeItem;
}

std::string SummaryText(const TConvertSettings& Settings)
{
    // The parts carry their own spacing and line breaks: the choice text ends in a space, and the
    // size text ends in a blank line before the old-files sentence.
    std::string text = "Konvertieren von " + WhichText(Settings.Which) + "in folgendes Format:\r\n\r\n" +
        FormatText(Settings) + "\r\n\r\n" + SizeText(Settings) + OldFilesText(Settings.OldFiles);
    text += " Die neuen Bilder werden mit einer neuen Dateierweiterung im ";
    text += UsesUserDir(Settings) ? "Verzeichnis \"" + Settings.UserDir + "\"" : std::string("selben Verzeichnis");
    text += " gespeichert. Wenn der Dateiname schon vorhanden ist, wird er um \"_\" verlängert, also nicht "
            "überschrieben.";
    return text;
}

// Only a picture the resize rule applies to gets a new size; every other case returns the
// picture's own size unchanged.
TPoint TargetSize(int Width, int Height, const TConvertSettings& Settings)
{
    if (!Settings.Resize)
        return {Width, Height};
    // OnlySmaller resizes only a picture smaller on both sides. With 640 x 480 set, 300 x 200 is
    // resized, but 700 x 200 keeps its size.
    if (Settings.OnlySmaller && !(Width < Settings.Width && Height < Settings.Height))
        return {Width, Height};
    // OnlyBigger resizes a picture larger on either side. With 640 x 480 set, 700 x 200 is
    // resized, but 640 x 480 itself is kept.
    if (Settings.OnlyBigger && !(Width > Settings.Width || Height > Settings.Height))
        return {Width, Height};
    // Without kept proportions the set width and height are used exactly, whatever the picture's
    // shape.
    if (!Settings.KeepProportions)
        return {Settings.Width, Settings.Height};
    // The set width and height form the box the picture's rectangle is scaled into. The result is
    // the width and height of the scaled rectangle.
    const TRect fit = RectTools::ProportionalScale({0, 0, Width, Height}, {0, 0, Settings.Width, Settings.Height},
                                                   false);
    return {fit.Right - fit.Left, fit.Bottom - fit.Top};
}

bool FileExistsIgnoringCase(const std::string& Path)
{
    // lstat first catches an exact match, including a symbolic link whose target is gone. Only on
    // failure is the folder scanned.
    struct stat info { };
    if (lstat(Path.c_str(), &info) == 0)
        return true;
    const std::string folder = rtl::ExtractFilePath(Path);
    const std::string name = rtl::ExtractFileName(Path);
    // An empty folder part means the current directory. A folder that cannot be opened counts as
    // no match.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    // Each directory entry is compared with AnsiSameText. The scan stops at the first match, and
    // the directory is closed on both paths.
    while (const dirent* item = readdir(dir))
        if (rtl::AnsiSameText(item->d_name, name)) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

std::string NewFileName(const std::string& OldPath, const TConvertSettings& Settings)
{
    // ChangeFileExt leaves the name ending in the format's extension, which the loop below relies
    // on to insert before it.
    std::string name = rtl::ChangeFileExt(OldPath, Extensions[Settings.Format]);
    if (UsesUserDir(Settings))
        name = rtl::IncludeTrailingPathDelimiter(Settings.UserDir) + rtl::ExtractFileName(name);
    const std::string extension = Extensions[Settings.Format];
    // For example, pic.bmp exists, so pic_.bmp is tried, then pic__.bmp. Converting pic.bmp to BMP
    // therefore never writes over the old file itself.
    while (FileExistsIgnoringCase(name))
        name.insert(name.size() - extension.size(), "_");
    return name;
}

TConvertResult ConvertPicture(TPicInfoObject& Entry, const std::string& ShowFile, const TConvertSettings& Settings,
                              std::string* Reason)
{
    // An empty resolved path means the file was not found. It is tested first, so LoadPicture is
    // not called and the message can tell a missing file from one that fails to load.
    const std::string oldPath = PictureLoading::RelFileName(Entry.FileName, ShowFile);
    TPicture picture;
    // A load that reports OK but leaves no graphic, or an empty one, also counts as a load
    // failure.
    if (oldPath.empty() || PictureLoading::LoadPicture(Entry.FileName, ShowFile, picture, {}) != leOK ||
        !picture.Graphic() || picture.Graphic()->Empty()) {
        if (Reason)
            *Reason = oldPath.empty() ? "Die Datei wurde nicht gefunden." : "Das Bild kann nicht geladen werden.";
        return crLoadFailed;
    }
    // The name is fixed before the try block so both save-error messages can name the file.
    const std::string newPath = NewFileName(oldPath, Settings);
    try {
        TGraphic& graphic = *picture.Graphic();
        // OwnSize gives the size the graphic is drawn at, and TargetSize applies the resize rule
        // to that size.
        const TPoint own = PictureRender::OwnSize(graphic, {graphic.Width(), graphic.Height()});
        const auto bitmap = PictureRender::AtSize(graphic, Entry.BackgroundColor, TargetSize(own.X, own.Y, Settings));
        // Any exception from scaling, encoding or writing reaches the handlers below before the
        // entry is touched, so a failure leaves the entry as it was.
        rtl::WriteFileAtomically(newPath, Encode(*bitmap, Settings));
    } catch (const std::bad_alloc&) {
        if (Reason)
            *Reason = rtl::SaveErrorMessage(newPath, ENOMEM);
        return crSaveFailed;
    } catch (const std::exception& failure) {
        if (Reason)
            *Reason = rtl::SaveErrorMessage(newPath, failure);
        return crSaveFailed;
    }
    // coDontUseNew matches neither branch: the new file stays on disk, but the entry keeps the old
    // name.
    if (Settings.OldFiles == coDontDelete) {
        Entry.FileName = newPath;
    } else if (Settings.OldFiles == coDelete) {
        // The old file is removed only now that the new one is written, and the entry then names
        // the new file.
        std::remove(oldPath.c_str());
        Entry.FileName = newPath;
    }
    return crConverted;
}

// Uses the same IsChosen test as ConvertPictures. The form uses the count as the progress bar's
// maximum.
int ChosenCount(TConvertWhich Which)
{
    int count = 0;
    for (int i = 0; i < PicInfoUnit::PicCount(); ++i)
        if (IsChosen(Which, i))
            ++count;
    return count;
}

TConvertCounts ConvertPictures(const TConvertSettings& Settings, const std::string& ShowFile,
                               const std::function<void(const std::string& FileName)>& Progress)
{
    TConvertCounts counts;
    for (int i = 0; i < PicInfoUnit::PicCount(); ++i) {
        if (!IsChosen(Settings.Which, i))
            continue;
        TPicInfoObject* entry = PicInfoUnit::GetPicInfoObject(i);
        // A chosen index without an entry is skipped and is counted neither as converted nor as
        // failed.
        if (!entry)
            continue;
        if (Progress)
            Progress(entry->FileName);
        // Copied before converting, since a successful conversion can replace Entry.FileName. A
        // failure lists this name followed by the reason.
        const std::string file = entry->FileName;
        std::string reason;
        if (ConvertPicture(*entry, ShowFile, Settings, &reason) == crConverted) {
            // The entry is marked changed on every success, also under coDontUseNew, where its
            // name stays the same.
            entry->Flags |= PicInfoUnit::pfChanged;
            ++counts.Converted;
        } else {
            ++counts.Failed;
            counts.Failures.push_back(file + ": " + reason);
        }
    }
    return counts;
}

std::string FinalMessage(const TConvertCounts& Counts)
{
    // One picture is counted in the singular.
    if (Counts.Failed == 0)
        return Counts.Converted == 1
            ? "Die Konvertierung von 1 Datei wurde erfolgreich abgeschlossen."
            : Printf("Die Konvertierung von %d Dateien wurde erfolgreich abgeschlossen.", Counts.Converted);
    // Handled counts converted and failed pictures together, and after "von" the plural takes the
    // dative "Bildern". For example, 3 converted and 1 failed gives "von 4 Bildern" and "Es konnte
    // 1 Bild".
    const std::string handled = Counts.Handled() == 1 ? "1 Bild" : Printf("%d Bildern", Counts.Handled());
    const std::string failed = Counts.Failed == 1 ? "Es konnte 1 Bild" : Printf("Es konnten %d Bilder", Counts.Failed);
    std::string message = "Die Konvertierung von " + handled + " wurde abgeschlossen.\r\r" + failed +
        " nicht konvertiert werden!\r";
    // Each failure goes on its own line; this message breaks lines with \r, while the summary uses
    // \r\n.
    for (const std::string& failure : Counts.Failures)
        message += "\r" + failure;
    return message;
}

} // namespace ConvertAssistentLogic
