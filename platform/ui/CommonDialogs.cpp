/*
 * Runs the common dialogs: each Execute builds a request carrying OK and Abbrechen, a caption and
 * the current value as text, and hands ui::RunDialog that request with a function that shows the
 * toolkit's own window and returns an answer. The answer's text is then parsed: newline-separated
 * file names, a six-digit hex colour, a font as name;size;styles;colour, or three printer lines.
 * Properties are written only once parsing succeeds, so a cancelled or unreadable answer leaves
 * them as they were. Open and save dialogs return to the window whenever AcceptChoice refuses a
 * choice.
 */
#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Printers.h"

IMPLEMENT_CLASS(TCommonDialog)
IMPLEMENT_CLASS(TOpenDialog)
IMPLEMENT_CLASS(TSaveDialog)
IMPLEMENT_CLASS(TOpenPictureDialog)
IMPLEMENT_CLASS(TSavePictureDialog)
IMPLEMENT_CLASS(TColorDialog)
IMPLEMENT_CLASS(TFontDialog)
IMPLEMENT_CLASS(TPrintDialog)
IMPLEMENT_CLASS(TPrinterSetupDialog)

namespace {

// Every request built by Request carries these two buttons; IDCANCEL is also its default and
// cancel result.
const std::vector<ui::TDialogButton> OkCancel = {{"OK", IDOK}, {"Abbrechen", IDCANCEL}};

ui::TDialogRequest Request(const std::string& kind, const std::string& caption, const std::string& value)
{
    ui::TDialogRequest r;
    r.Kind = kind;
    r.Caption = caption;
    r.Buttons = OkCancel;
    r.DefaultResult = IDCANCEL; // an unscripted test chooses nothing
    r.CancelResult = IDCANCEL;
    r.Value = value;
    return r;
}

// The parts of a text between the separators (empty ones too).
std::vector<std::string> Split(const std::string& text, char separator)
{
    // Example: "a\n\nb" gives "a", "", "b"; a trailing separator gives a trailing empty part, and
    // an empty text gives one empty part.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) { }

// --- open and save ---

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), files_(std::make_unique<TStringList>()) { }

TOpenDialog::~TOpenDialog() = default;

TStrings& TOpenDialog::Files() { return *files_; }

bool TOpenDialog::Execute()
{
    // A refused choice (a file that must exist and does not, a file the
    // user will not replace) goes back to the window, as the user expects
    // of a file window; only its own Abbrechen ends it, and leaves the
    // names as they were.
    const std::string fileName = FileName;
    // These copies are what Cancelled restores, so Abbrechen after a refused choice also discards
    // the refused names that RunFileWindow already wrote.
    const std::string files = files_->Text();
    for (;;) {
        switch (RunFileWindow()) {
        case TChoice::Accepted: return true;
        case TChoice::Refused: break;
        case TChoice::Cancelled:
            FileName = fileName;
            files_->SetText(files);
            return false;
        }
    }
}

TOpenDialog::TChoice TOpenDialog::RunFileWindow()
{
    // FileName is both the window's starting name and the request's value.
    ui::TDialogRequest request = Request(DialogKind(), Title.empty() ? DefaultTitle() : Title, FileName);
    request.Text = Filter;
    bool saving = ForSaving();
    // Only opening allows several files; a save dialog takes one name even with
    // ofAllowMultiSelect.
    bool multi = Options.Contains(ofAllowMultiSelect) && !saving;
    ui::TDialogAnswer answer = ui::RunDialog(request, [&] {
        ui::backend::TFileWindow window{request.Caption, StartFolder(), FileName,          Filter,
                                        saving,          multi,         PreviewsPictures()};
        return ui::backend::ShowFileWindow(window, FilterIndex);
    });
    // An OK with no text counts as a cancel.
    if (answer.Result != IDOK || answer.Value.empty())
        return TChoice::Cancelled;
    std::vector<std::string> chosen;
    // Empty lines are skipped, and DefaultExt is added only to a name without an extension: "bild"
    // with DefaultExt "png" becomes "bild.png", while "bild.jpg" stays as it is. Without multi,
    // only the first non-empty name is taken.
    for (std::string file : Split(answer.Value, '\n')) {
        if (file.empty())
            continue;
        if (!DefaultExt.empty() && rtl::ExtractFileExt(file).empty())
            file += "." + DefaultExt;
        chosen.push_back(file);
        if (!multi)
            break;
    }
    // An answer made only of empty lines also counts as a cancel.
    if (chosen.empty())
        return TChoice::Cancelled;
    // Files and FileName are replaced before AcceptChoice runs, because it checks these very
    // names.
    files_->Clear();
    for (const std::string& file : chosen)
        files_->Add(file);
    FileName = chosen.front();
    return AcceptChoice() ? TChoice::Accepted : TChoice::Refused;
}

std::string TOpenDialog::StartFolder() const
{
    // The start folder is InitialDir if it exists, else the folder of FileName if that exists,
    // else ui::DefaultFileFolder.
    if (!InitialDir.empty() && rtl::DirectoryExists(InitialDir))
        return InitialDir;
    const std::string named = rtl::ExtractFilePath(FileName);
    if (!named.empty() && rtl::DirectoryExists(named))
        return named;
    return ui::DefaultFileFolder();
}

bool TOpenDialog::AcceptChoice()
{
    if (!Options.Contains(ofFileMustExist))
        return true;
    // The first missing file shows a warning and ends the check; Execute then shows the window
    // again.
    for (int i = 0; i < files_->Count(); ++i)
        if (!rtl::FileExists(files_->Strings(i))) {
            ui::MessageBox(nullptr, files_->Strings(i) + "\nDatei nicht gefunden.",
                           Title.empty() ? DefaultTitle() : Title, MB_OK | MB_ICONWARNING);
            return false;
        }
    return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) { }

bool TSaveDialog::AcceptChoice()
{
    // Asks only when ofOverwritePrompt is set and FileName, the first chosen name, already exists.
    if (!Options.Contains(ofOverwritePrompt) || !rtl::FileExists(FileName))
        return true;
    // Nein is the default: a hasty Enter must not destroy a file.
    return ui::MessageBox(nullptr, FileName + " existiert bereits.\nMöchten Sie sie ersetzen?",
                          Title.empty() ? DefaultTitle() : Title, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// --- picture dialogs ---

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner)
{
    // The filter gfx::GraphicFilter builds for the TGraphic class.
    Filter = gfx::GraphicFilter(TGraphic::StaticClass());
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner)
{
    Filter = gfx::GraphicFilter(TGraphic::StaticClass());
}

namespace ui {

bool PicturePreview(const std::string& FileName, int Width, int Height, TBitmap& Preview)
{
    // A box with no area or a missing file returns false with Preview untouched; Preview changes
    // only after a picture loads.
    if (Width <= 0 || Height <= 0 || !rtl::FileExists(FileName))
        return false;
    TPicture picture;
    try {
        picture.LoadFromFile(FileName);
    } catch (const std::exception&) {
        return false; // not a picture this program reads
    }
    TGraphic* graphic = picture.Graphic();
    if (!graphic || graphic->Empty() || graphic->Width() <= 0 || graphic->Height() <= 0)
        return false;
    // The scale never exceeds 1, so small pictures are not enlarged. Example: 800×600 into 200×200
    // gives min(1, 0.25, 0.333) = 0.25, so 200×150. The floor of 1 keeps thin pictures drawable:
    // 1000×1 into 100×100 rounds its height 0.1 to 0, which becomes 1.
    double scale = std::min(
        {1.0, static_cast<double>(Width) / graphic->Width(), static_cast<double>(Height) / graphic->Height()});
    int w = std::max(1, static_cast<int>(std::lround(graphic->Width() * scale)));
    int h = std::max(1, static_cast<int>(std::lround(graphic->Height() * scale)));
    Preview.SetPixelFormat(pf24bit);
    Preview.SetSize(w, h);
    Preview.Canvas().StretchDraw(Rect(0, 0, w, h), *graphic);
    return true;
}

} // namespace ui

// --- colour ---

namespace ui {

std::string ColorToHex(TColor Color)
{
    // ColorToRGB is applied first, so the text always holds red, green and blue as six uppercase
    // digits; the buffer's eighth byte takes the terminator.
    TColor rgb = ColorToRGB(Color);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    return text;
}

bool HexToColor(const std::string& Text, TColor& Color)
{
    // Exactly six hex digits are required, so stoul cannot fail here; "#FF0000" and "F00" are
    // refused. The first pair is red: "FF8000" gives 255, 128, 0.
    if (Text.size() != 6 || Text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    unsigned long v = std::stoul(Text, nullptr, 16);
    Color = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
}

} // namespace ui

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), customColors_(std::make_unique<TStringList>())
{ }

TColorDialog::~TColorDialog() = default;

TStrings& TColorDialog::CustomColors() { return *customColors_; }

bool TColorDialog::Execute()
{
    ui::TDialogRequest request = Request("ColorDialog", Title.empty() ? "Farbe" : Title, ui::ColorToHex(Color));
    ui::TDialogAnswer answer = ui::RunDialog(request,
                                             [&] { return ui::backend::ShowColorWindow(request, *customColors_); });
    TColor chosen;
    // Color is kept on a cancel or on text that is not six hex digits.
    if (answer.Result != IDOK || !ui::HexToColor(answer.Value, chosen))
        return false;
    Color = chosen;
    return true;
}

// --- font ---

namespace {

// Each style set adds the letter of "bius" at its enum value; TextToFont maps letters back by
// their position in the same string, so the two stay in step.
std::string FontToText(const TFont& font)
{
    std::string styles;
    const char letters[] = "bius";
    for (int s = fsBold; s <= fsStrikeOut; ++s)
        if (font.Style().Contains(static_cast<TFontStyle>(s)))
            styles += letters[s];
    return font.Name() + ";" + std::to_string(font.Size()) + ";" + styles + ";" + ui::ColorToHex(font.Color());
}

// A font size as the toolkit reads numbers: decimal, an optional sign,
// spaces around it allowed; false for anything else.
bool ParseSize(std::string text, int& size)
{
    // Example: " +12 " gives 12. from_chars rejects a leading '+', which is why it is stripped
    // here; "12pt" fails because parsing stops before the end, and out-of-range numbers fail
    // through the error code.
    const char* spaces = " \t\n\v\f\r";
    text.erase(0, text.find_first_not_of(spaces));
    text.erase(text.find_last_not_of(spaces) + 1);
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, size);
    return !text.empty() && error == std::errc() && stop == end;
}

// False (and the font untouched) for text that does not describe a font.
bool TextToFont(const std::string& text, TFont& font)
{
    // Needs exactly four parts, a non-empty name, a size of 1 to 1638, only the letters of "bius",
    // and a six-digit colour. The font is written only after every check passes, so a bad answer
    // changes nothing.
    std::vector<std::string> parts = Split(text, ';');
    if (parts.size() != 4 || parts[0].empty())
        return false;
    int size = 0;
    if (!ParseSize(parts[1], size) || size <= 0 || size > 1638)
        return false;
    TFontStyles styles;
    for (char c : parts[2]) {
        std::size_t index = std::string_view("bius").find(c);
        if (index == std::string_view::npos)
            return false;
        styles.Include(static_cast<TFontStyle>(index));
    }
    TColor color;
    if (!ui::HexToColor(parts[3], color))
        return false;
    font.SetName(parts[0]);
    font.SetSize(size);
    font.SetStyle(styles);
    font.SetColor(color);
    return true;
}

} // namespace

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(std::make_unique<TFont>()) { }

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    ui::TDialogRequest request = Request("FontDialog", Title.empty() ? "Schriftart" : Title, FontToText(*font_));
    ui::TDialogAnswer answer = ui::RunDialog(request, [&] { return ui::backend::ShowFontWindow(request, *font_); });
    // The font changes only when the answer is OK and parses.
    return answer.Result == IDOK && TextToFont(answer.Value, *font_);
}

// --- folder ---

namespace ui {

std::string DefaultFileFolder()
{
    // The Pictures folder comes first, then Home, each returned with a trailing delimiter; "/" is
    // the fallback when neither exists.
    for (const backend::TUserFolder kind : {backend::TUserFolder::Pictures, backend::TUserFolder::Home}) {
        const std::string folder = backend::UserFolder(kind);
        if (!folder.empty() && rtl::DirectoryExists(folder))
            return rtl::IncludeTrailingPathDelimiter(folder);
    }
    return "/";
}

bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory)
{
    // Root travels in the request's Text; the window opens at Directory, or at Root when Directory
    // is empty. Directory is left unchanged unless the answer is OK and non-empty.
    TDialogRequest request = Request("BrowseForFolder", Caption, Directory);
    request.Text = Root;
    TDialogAnswer answer = RunDialog(
        request, [&] { return backend::ShowFolderWindow(Caption, Directory.empty() ? Root : Directory); });
    if (answer.Result != IDOK || answer.Value.empty())
        return false;
    Directory = answer.Value;
    return true;
}

namespace {

const char SelectDirectoryCaption[] = "Verzeichnis auswählen";

// A chosen folder that is missing: refused, made, or made after asking.
bool TakeMissingFolder(const std::string& Folder, TSelectDirOpts Options)
{
    // Without sdAllowCreate, a missing folder is refused with a warning. sdPrompt asks first, and
    // sdPerformCreate makes the folder; without sdPerformCreate the missing folder is accepted but
    // not made.
    if (!Options.Contains(sdAllowCreate)) {
        MessageBox(nullptr, "Das Verzeichnis \"" + Folder + "\" existiert nicht.", SelectDirectoryCaption,
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    if (Options.Contains(sdPrompt) &&
        MessageBox(nullptr, "Das Verzeichnis \"" + Folder + "\" existiert nicht.\nSoll es erstellt werden?",
                   SelectDirectoryCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (Options.Contains(sdPerformCreate) && !rtl::ForceDirectories(Folder)) {
        MessageBox(nullptr, "Das Verzeichnis \"" + Folder + "\" konnte nicht erstellt werden.", SelectDirectoryCaption,
                   MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

} // namespace

bool SelectDirectory(std::string& Directory, TSelectDirOpts Options)
{
    TDialogRequest request = Request("SelectDirectory", SelectDirectoryCaption, Directory);
    TDialogAnswer answer = RunDialog(request, [&] {
        return backend::ShowFolderWindow(SelectDirectoryCaption, Directory, Options.Contains(sdAllowCreate));
    });
    if (answer.Result != IDOK || answer.Value.empty())
        return false;
    // An existing folder is taken at once; a missing one goes through TakeMissingFolder's rules.
    if (!rtl::DirectoryExists(answer.Value) && !TakeMissingFolder(answer.Value, Options))
        return false;
    Directory = answer.Value;
    return true;
}

} // namespace ui

// --- print and printer set-up ---

namespace {

// Always returns exactly count lines: missing ones are empty, and the last takes the rest of the
// text. With count 3, "a\nb" gives "a", "b", ""; "a\nb\nc\nd" gives "a", "b", "c\nd".
std::vector<std::string> Lines(const std::string& text, size_t count)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    lines.resize(count);
    return lines;
}

// Chooses the printer named in an answer; false for one that is not there.
bool ChoosePrinter(TPrinter& printer, const std::string& name)
{
    // An empty name or the current printer's name keeps the current printer and succeeds.
    if (name.empty() || name == printer.PrinterName())
        return true;
    const int index = printer.Printers().IndexOf(name);
    if (index < 0)
        return false;
    printer.SetPrinterIndex(index);
    return true;
}

// Where no print queue exists the document goes into a PDF file that the
// user names in a save window; one copy, as a file holds one.
ui::TDialogAnswer AskForPdfFile(const std::string& previous)
{
    TSaveDialog dialog(nullptr);
    dialog.Title = PdfFileTitle;
    dialog.Filter = "PDF-Dateien|*.pdf|Alle Dateien|*.*";
    dialog.DefaultExt = "pdf";
    dialog.Options.Include(ofOverwritePrompt);
    dialog.FileName = previous;
    if (!previous.empty())
        dialog.InitialDir = rtl::ExtractFileDir(previous);
    if (!dialog.Execute())
        return {IDCANCEL, {}};
    // Same three-line form as the print window's answer: an empty printer name, so ChoosePrinter
    // keeps the current one, then one copy, then the file name.
    return {IDOK, "\n1\n" + dialog.FileName};
}

// These names are both shown in the set-up answer and compared when it is parsed.
const char* OrientationName(TPrinterOrientation orientation)
{
    return orientation == poLandscape ? "Querformat" : "Hochformat";
}

} // namespace

TPrintDialog::TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) { }

bool TPrintDialog::Execute()
{
    TPrinter& printer = *Printer();
    ui::TDialogRequest request = Request("PrintDialog", Title.empty() ? "Drucken" : Title,
                                         printer.PrinterName() + "\n" + std::to_string(Copies) + "\n" +
                                             printer.OutputFileName);
    ui::TDialogAnswer answer = ui::RunDialog(request, [&]() -> ui::TDialogAnswer {
        // The printer list is refreshed before it is counted, so a newly added queue is offered
        // instead of the PDF file.
        printer.Refresh();
        if (printer.Printers().Count() == 0)
            return AskForPdfFile(printer.OutputFileName);
        int copies = Copies;
        if (!ui::ShowNativePrintDialog(printer, copies))
            return {IDCANCEL, {}};
        return {IDOK, printer.PrinterName() + "\n" + std::to_string(copies) + "\n" + printer.OutputFileName};
    });
    if (answer.Result != IDOK)
        return false;
    const std::vector<std::string> parts = Lines(answer.Value, 3);
    int copies = 0;
    // A copies line that does not start with a number, a count below 1, or an unknown printer
    // refuses the answer; Copies and OutputFileName are written only after all of these pass.
    if (std::sscanf(parts[1].c_str(), "%d", &copies) != 1 || copies < 1 || !ChoosePrinter(printer, parts[0]))
        return false;
    printer.OutputFileName = parts[2];
    Copies = copies;
    return true;
}

TPrinterSetupDialog::TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) { }

bool TPrinterSetupDialog::Execute()
{
    TPrinter& printer = *Printer();
    auto describe = [&printer] {
        return printer.PrinterName() + "\n" + OrientationName(printer.Orientation()) + "\n" + printer.PaperName();
    };
    ui::TDialogRequest request = Request("PrinterSetupDialog", Title.empty() ? "Druckereinrichtung" : Title,
                                         describe());
    ui::TDialogAnswer answer = ui::RunDialog(request, [&]() -> ui::TDialogAnswer {
        if (!ui::ShowNativePrinterSetupDialog(printer))
            return {IDCANCEL, {}};
        return {IDOK, describe()};
    });
    if (answer.Result != IDOK)
        return false;
    const std::vector<std::string> parts = Lines(answer.Value, 3);
    // The orientation line must match one of the two names exactly.
    if (parts[1] != OrientationName(poPortrait) && parts[1] != OrientationName(poLandscape))
        return false;
    // When the printer or a non-empty paper name is refused, this paper name is set back before
    // returning false; an empty paper line keeps the current paper.
    const std::string previousPaper = printer.PaperName();
    if (!ChoosePrinter(printer, parts[0]) || (!parts[2].empty() && !printer.SetPaperName(parts[2]))) {
        printer.SetPaperName(previousPaper);
        return false;
    }
    // Orientation is set last, only once the printer and paper have been accepted.
    printer.SetOrientation(parts[1] == OrientationName(poLandscape) ? poLandscape : poPortrait);
    return true;
}
