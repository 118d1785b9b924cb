// Puts the editor's tools into the host's tool table when the program
// starts: the picture editor, printing, the music preview and the
// assistants. Each opener shows its window modally over the host.

#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/EditorHost.h"
#include "editor/tools/CDAssistentUnit.h"
#include "editor/tools/ConvertAssistentUnit.h"
#include "editor/tools/HtmlAssistentUnit.h"
#include "editor/tools/MusicPreviewForm.h"
#include "editor/tools/ScannerAssistUnit.h"
#include "editor/tools/SoundAssistentUnit.h"
#include "editor/tools/VexaPaint.h"
#include "editor/tools/VexaPrint.h"
#include "editor/tools/VexaPrintForm.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <new>

namespace {

bool EditPicture(TPicInfoObject& entry) { return (new TVexaPaintForm(Application))->EditPicture(&entry, nullptr); }

// The picture is decoded whole before the print window opens (at full size,
// for the printer): a file that only seems to load, a JPEG whose data is
// damaged, is said here once instead of failing in the window.
void PrintPicture(TPicInfoObject& entry)
{
    TVexaPrinter printer(nullptr);
    if (PictureLoading::LoadPicture(entry.FileName, Setup::VisteloFilename, printer.Picture(), TPictureLoadOptions{}) !=
            leOK ||
        !printer.Picture().Graphic()) {
        ui::MessageDlg(VexaPrintTexts::CannotLoadPicture, mtError, {mbOK}, 0);
        return;
    }
    printer.Execute();
}

// A picture too large for the printer's memory is said so, not thrown on.
void PrintLoadedPicture(TPicture& picture)
{
    try {
        TVexaPrinter printer(nullptr);
        printer.Picture().Assign(&picture);
        printer.Execute();
    } catch (const std::bad_alloc&) {
        ui::ShowMessage("Zu wenig Arbeitsspeicher!");
    }
}

void PreviewMusic(const std::string& fileName)
{
    auto* preview = new TMusicPreview(nullptr);
    preview->FileName = fileName;
    preview->ShowModal();
}

void ScannerImport(TEditorHost& host)
{
    auto* wizard = new TScannerAssistent(Application);
    wizard->OnAddPictures = [&host](const std::vector<std::string>& files) { host.AddPictures(files); };
    wizard->OnEditPicture = [](TBitmap& bitmap, const std::string& fileName) {
        auto* editor = new TVexaPaintForm(Application);
        editor->SetBitmapFileName(fileName);
        return editor->EditPicture(nullptr, &bitmap);
    };
    wizard->ShowModal();
}

void OpenHTMLAssistent(TEditorHost&)
{
    THTMLAssistent form(nullptr);
    form.ShowModal();
}

// The main window redraws its list afterwards.
void OpenConvertAssistent(TEditorHost&)
{
    TConvertAssistentForm form(nullptr);
    form.ShowModal();
}

// The main window shows the current picture again afterwards.
void OpenSoundAssistent(TEditorHost&)
{
    TSoundAssistentForm form(nullptr);
    form.ShowModal();
}

// Picture mode works on the host's list: its show, its items and their
// refreshing.
void OpenCDAssistent(TEditorHost& host)
{
    TCDAssistentDlg dialog(nullptr);
    dialog.Host = &host;
    dialog.ShowModal();
}

void OpenCDListAssistent(TVisteloList& list)
{
    TCDAssistentDlg dialog(nullptr);
    dialog.Mode = 1;
    dialog.VisteloList = &list;
    dialog.ShowModal();
}

[[maybe_unused]] const bool registered = [] {
    TEditorTools& tools = EditorHost::Tools();
    tools.EditPicture = EditPicture;
    tools.PrintPicture = PrintPicture;
    tools.PrintLoadedPicture = PrintLoadedPicture;
    tools.PreviewMusic = PreviewMusic;
    tools.ScannerImport = ScannerImport;
    tools.HTMLAssistent = OpenHTMLAssistent;
    tools.ConvertAssistent = OpenConvertAssistent;
    tools.SoundAssistent = OpenSoundAssistent;
    tools.CDAssistent = OpenCDAssistent;
    tools.CDListAssistent = OpenCDListAssistent;
    return true;
}();

} // namespace
