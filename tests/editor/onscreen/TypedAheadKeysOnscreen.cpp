// Keys typed ahead with the real keyboard, 10 ms apart as a fast typist
// types them: each acts where the keyboard is when its turn comes, as if
// typed a moment later, across a page change, a dialog that opens and one
// that closes. Every run is typed twice: while the program is idle (each key
// arrives while the one before may still be changing the windows, before
// the window manager has given a new dialog the keyboard) and while it is
// busy (all of them wait in its queue before the first is handled). The
// assistants (compilation, HTML export, conversion, sound, scanner import
// with SANE's test device), the catalog's settings, a message box followed
// by the file window with a whole path typed into it, and keys typed while
// the window manager stands still.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/OnscreenWindows.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/VisteloNPics.h"
#include "editor/app/CreateDirDlgUnit.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/JPEGCompressionDlgForm.h"
#include "editor/controls/JPEGCompressionWord.h"
#include "editor/tools/CDAssistentUnit.h"
#include "editor/tools/ConvertAssistentUnit.h"
#include "editor/tools/HtmlAssistentUnit.h"
#include "editor/tools/MultiTWAIN.h"
#include "editor/tools/ScannerAssistUnit.h"
#include "editor/tools/SoundAssistentUnit.h"
#include "editor/tools/TwainSourceForms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/SaneTestDevice.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/Spin.h"

namespace {

using onscreen::TUserStep;

template <class F> bool Active()
{
    F* form = onscreen::ShownWindowOf<F>();
    return form && form->Active();
}

std::string NameOf(const TWinControl* control)
{
    if (!control)
        return "keinem Element";
    const std::string caption = control->Caption();
    return caption.empty() ? control->ClassName() : "\"" + caption + "\"";
}

// Where the keyboard is, for a failure.
std::string KeyboardText()
{
    TCustomForm* active = Screen->ActiveForm();
    return "aktiv: " + NameOf(active) + ", Fokus bei " + NameOf(TWinControl::FindControl(ui::GetFocus()));
}

// The pace of a run: keys typed while the program idles reach it one by
// one, as the X server delivers them; typed while it is busy they all wait
// in its queue until it looks.
enum class TPace { Idle, Busy };

std::string Described(TPace pace) { return pace == TPace::Idle ? "beim Warten" : "beim Arbeiten"; }

// A step's keys, struck 10 ms apart.
std::function<void()> Typed(std::vector<std::string> keys, TPace pace)
{
    return [keys = std::move(keys), pace] {
        onscreen::PressKeysQuickly(keys);
        if (pace == TPace::Busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + 10 * keys.size()));
    };
}

std::vector<std::string> Joined(std::vector<std::string> keys, const std::vector<std::string>& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

class TypedAheadKeysOnscreen : public MainWindowOnscreen {
protected:
    // The script in the window open() shows once ready() says the user's
    // way to its start is taken; true when it ran through.
    bool Run(const std::string& name, const std::function<void()>& open, std::function<bool()> ready,
             const std::vector<TUserStep>& script)
    {
        SCOPED_TRACE(name);
        bool failed = false;
        std::vector<std::function<bool()>> steps = {std::move(ready)};
        for (auto& step : onscreen::ScriptSteps(script, failed)) {
            steps.push_back(std::move(step));
            // What the first run of keys did, as a person looks at it.
            if (steps.size() == 3)
                steps.push_back([name] {
                    onscreen::KeepScreenshot("vorausgetippt " + name);
                    return true;
                });
        }
        return onscreen::RunScript(open, std::move(steps), failed);
    }

    EditorScratch scratch;
};

// --- the compilation assistant ---

// The assistant on its first page, pictures to copy in the list.
class TypedAheadKeysInTheCDAssistant : public TypedAheadKeysOnscreen {
protected:
    void SetUp() override
    {
        TypedAheadKeysOnscreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPictures(2);
        for (int i = 0; i < Form->PicCount(); ++i)
            Form->PicListBox->SetChecked(i, true);
    }

    static TCDAssistentDlg* Dialog() { return onscreen::ShownWindowOf<TCDAssistentDlg>(); }

    static bool OnPage(TTabSheet* TCDAssistentDlg::*page)
    {
        TCDAssistentDlg* dialog = Dialog();
        return dialog && dialog->PageControl->ActivePage() == dialog->*page;
    }

    static bool Ready()
    {
        return Active<TCDAssistentDlg>() && OnPage(&TCDAssistentDlg::StartPage) && Dialog()->NextBtn->Enabled();
    }

    static std::string Seen()
    {
        TCDAssistentDlg* dialog = Dialog();
        TTabSheet* page = dialog ? dialog->PageControl->ActivePage() : nullptr;
        TCreateDirDlg* folder = onscreen::ShownWindowOf<TCreateDirDlg>();
        return "Seite " + (page ? page->Name() : std::string("keine")) + ", \"Verzeichnis erstellen\" " +
            (folder ? "hält \"" + folder->DirNameEdit->Text() + "\"" : std::string("nicht offen")) + ", " +
            KeyboardText();
    }

    // "Weiter", "nur die Bilder kopieren", "Weiter", "neues Verzeichnis":
    // the folder dialog, active, holds what was typed after, in place of
    // the offered folder it marked.
    static TUserStep ToTheNewFolder(TPace pace)
    {
        return {"Alt+W, Alt+K, Alt+W, Alt+N, abc " + Described(pace),
                Typed({"Alt+w", "Alt+k", "Alt+w", "Alt+n", "a", "b", "c"}, pace),
                [] {
                    TCreateDirDlg* folder = onscreen::ShownWindowOf<TCreateDirDlg>();
                    return folder && folder->Active() && folder->DirNameEdit->Focused() &&
                        folder->DirNameEdit->Text() == "abc" && OnPage(&TCDAssistentDlg::CopyPicturesChooseDirPage) &&
                        Dialog()->CopyPicturesCheck->Checked();
                },
                Seen};
    }

    // Escape closes the folder dialog, "Zurück" follows in the assistant.
    static TUserStep BackFromTheNewFolder(TPace pace)
    {
        return {"Escape, Alt+Z " + Described(pace), Typed({"Escape", "Alt+z"}, pace),
                [] {
                    return !onscreen::ShownWindowOf<TCreateDirDlg>() && Active<TCDAssistentDlg>() &&
                        OnPage(&TCDAssistentDlg::ChooseActionPage) && Dialog()->CopyPicturesCheck->Focused();
                },
                Seen};
    }

    static TUserStep Cancelled(TPace pace)
    {
        return {"Alt+A " + Described(pace), Typed({"Alt+a"}, pace), [] { return !Dialog(); }, Seen};
    }
};

TEST_F(TypedAheadKeysInTheCDAssistant, EveryKeyActsWhereTheKeyboardIsInItsTurn)
{
    for (const TPace pace : {TPace::Idle, TPace::Busy}) {
        const std::vector<TUserStep> script = {ToTheNewFolder(pace), BackFromTheNewFolder(pace), Cancelled(pace)};
        EXPECT_TRUE(Run(
            "Zusammenstellungs-Assistent " + Described(pace), [&] { Form->CDAssistentClick(nullptr); }, Ready, script));
    }
}

// While the window manager stands still it gives the new dialog no
// keyboard: the keys typed after Alt+N wait for it and reach it once it
// does. Escape then gives the keyboard back to the assistant at once, and
// "Zurück" acts there though the manager still stands (and the pointer,
// where a keyboard without a window would follow it, rests outside).
TEST_F(TypedAheadKeysInTheCDAssistant, KeysTypedBeforeTheWindowManagerGaveADialogTheKeyboardReachIt)
{
    std::optional<onscreen::TStoppedWindowManager> stopped;
    auto whileStopped = [&](std::vector<std::string> keys) {
        return [&, keys = std::move(keys)] {
            onscreen::MovePointer({2, 2});
            stopped.emplace();
            onscreen::PressKeysQuickly(keys);
        };
    };
    const auto seen = [] { return Seen() + " (Fenstermanager angehalten)"; };
    const std::vector<TUserStep> script = {
        {"Alt+W, Alt+K, Alt+W", Typed({"Alt+w", "Alt+k", "Alt+w"}, TPace::Idle),
         [] { return OnPage(&TCDAssistentDlg::CopyPicturesChooseDirPage); }, Seen},
        {"Alt+N, abc beim angehaltenen Fenstermanager", whileStopped({"Alt+n", "a", "b", "c"}),
         // The dialog shows to the program; the manager maps it once it goes on.
         [] { return onscreen::ShownWindowOf<TCreateDirDlg>() != nullptr; }, seen},
        {"der Fenstermanager geht weiter", [&] { stopped.reset(); },
         [] {
             TCreateDirDlg* folder = onscreen::ShownWindowOf<TCreateDirDlg>();
             return folder && folder->Active() && folder->DirNameEdit->Text() == "abc";
         },
         Seen},
        {"Escape, Alt+Z beim angehaltenen Fenstermanager", whileStopped({"Escape", "Alt+z"}),
         [] { return !onscreen::ShownWindowOf<TCreateDirDlg>() && OnPage(&TCDAssistentDlg::ChooseActionPage); }, seen},
        {"der Fenstermanager geht weiter", [&] { stopped.reset(); }, [] { return Active<TCDAssistentDlg>(); }, Seen},
        Cancelled(TPace::Idle),
    };
    EXPECT_TRUE(Run(
        "Zusammenstellungs-Assistent, Fenstermanager angehalten", [&] { Form->CDAssistentClick(nullptr); }, Ready,
        script));
}

// --- the other assistants ---

// The assistant's page control shows the page.
template <class F> bool OnPage(TTabSheet* F::*page)
{
    F* form = onscreen::ShownWindowOf<F>();
    return form && form->PageControl->ActivePage() == form->*page;
}

template <class F> std::string PageText()
{
    F* form = onscreen::ShownWindowOf<F>();
    TTabSheet* page = form ? form->PageControl->ActivePage() : nullptr;
    return "Seite " + std::to_string(page ? page->PageIndex() : -1) + ", " + KeyboardText();
}

// "Weiter", "Tabellarische Übersicht mit Thumbnails" off, "Weiter",
// "JPEG-Kompression einstellen": two steps of the quality, progressive off
// or on, OK; "Schatten erstellen", "Zurück".
TEST_F(TypedAheadKeysOnscreen, TheHTMLAssistant)
{
    AddPictures(2);
    for (int i = 0; i < Form->PicCount(); ++i)
        Form->PicListBox->SetChecked(i, true);
    auto dialog = [] { return onscreen::ShownWindowOf<THTMLAssistent>(); };
    TJPEGCompressionWord before = 0;
    auto seen = [&] {
        THTMLAssistent* form = dialog();
        return PageText<THTMLAssistent>() +
            (form ? ", JPEG " + std::to_string(JPEGCompressionWord::QualityOf(form->Preset->PictureJPEG)) +
                     (JPEGCompressionWord::ProgressiveOf(form->Preset->PictureJPEG) ? " progressiv" : "") +
                     (form->TabIndexCheck->Checked() ? ", Übersicht" : "") +
                     (form->GenerateShadowCheck->Checked() ? ", Schatten" : "")
                  : std::string()) +
            (onscreen::ShownWindowOf<TJPEGCompressPrefsForm>() ? ", \"JPEG-Kompression\" offen" : "");
    };
    for (const TPace pace : {TPace::Idle, TPace::Busy}) {
        const std::vector<TUserStep> script = {
            {"Alt+W, Alt+T, Alt+W, Alt+J, Pfeil rechts, Pfeil rechts, Alt+P, Eingabe, Alt+S, Alt+Z " + Described(pace),
             Typed({"Alt+w", "Alt+t", "Alt+w", "Alt+j", "Right", "Right", "Alt+p", "Return", "Alt+s", "Alt+z"}, pace),
             [&] {
                 THTMLAssistent* form = dialog();
                 return form && form->Active() && !onscreen::ShownWindowOf<TJPEGCompressPrefsForm>() &&
                     OnPage(&THTMLAssistent::TabSheet1) && !form->TabIndexCheck->Checked() &&
                     form->GenerateShadowCheck->Checked() &&
                     form->Preset->PictureJPEG ==
                     JPEGCompressionWord::MakeJPEGCompressionWord(JPEGCompressionWord::QualityOf(before) - 2,
                                                                  !JPEGCompressionWord::ProgressiveOf(before));
             },
             seen},
            {"Alt+A " + Described(pace), Typed({"Alt+a"}, pace), [&] { return !dialog(); }, seen},
        };
        EXPECT_TRUE(Run(
            "HTML-Assistent " + Described(pace), [&] { Form->HTMLAssistentClick(nullptr); },
            [&] {
                if (!Active<THTMLAssistent>() || !OnPage(&THTMLAssistent::StartPage))
                    return false;
                before = dialog()->Preset->PictureJPEG;
                return true;
            },
            script));
    }
}

// "Weiter", Pfeil runter to JPEG, Tab, Leertaste on "Komprimierung": two
// steps of the quality, progressive, OK; "Weiter", Leertaste on "Größe der
// Bilder verändern", "Zurück".
TEST_F(TypedAheadKeysOnscreen, TheConversionAssistant)
{
    AddPictures(2);
    auto dialog = [] { return onscreen::ShownWindowOf<TConvertAssistentForm>(); };
    auto seen = [&] {
        TConvertAssistentForm* form = dialog();
        return PageText<TConvertAssistentForm>() +
            (form ? ", Format " + std::to_string(form->FormatRadioGroup->ItemIndex()) + ", JPEG " +
                     std::to_string(JPEGCompressionWord::QualityOf(form->JPEGSettings)) +
                     (JPEGCompressionWord::ProgressiveOf(form->JPEGSettings) ? " progressiv" : "") +
                     (form->ResizePicturesCheck->Checked() ? ", Größe verändern" : "")
                  : std::string()) +
            (onscreen::ShownWindowOf<TJPEGCompressPrefsForm>() ? ", \"JPEG-Kompression\" offen" : "");
    };
    for (const TPace pace : {TPace::Idle, TPace::Busy}) {
        const std::vector<TUserStep> script = {
            {"Alt+W, Pfeil runter, Tab, Leertaste, Pfeil rechts, Pfeil rechts, Alt+P, Eingabe, Alt+W, Leertaste, "
             "Alt+Z " +
                 Described(pace),
             Typed({"Alt+w", "Down", "Tab", "space", "Right", "Right", "Alt+p", "Return", "Alt+w", "space", "Alt+z"},
                   pace),
             [&] {
                 TConvertAssistentForm* form = dialog();
                 return form && form->Active() && !onscreen::ShownWindowOf<TJPEGCompressPrefsForm>() &&
                     OnPage(&TConvertAssistentForm::ChooseFileFormatTabSheet) &&
                     form->FormatRadioGroup->ItemIndex() == 1 && form->ResizePicturesCheck->Checked() &&
                     form->JPEGSettings == JPEGCompressionWord::MakeJPEGCompressionWord(78, true);
             },
             seen},
            {"Alt+A " + Described(pace), Typed({"Alt+a"}, pace), [&] { return !dialog(); }, seen},
        };
        EXPECT_TRUE(Run(
            "Konvertierungs-Assistent " + Described(pace), [&] { Form->ConvertAssistentClick(nullptr); },
            [&] {
                return Active<TConvertAssistentForm>() && OnPage(&TConvertAssistentForm::WhichPicsTabSheet) &&
                    dialog()->JPEGSettings == JPEGCompressionWord::MakeJPEGCompressionWord(80, false);
            },
            script));
    }
}

// "Weiter", "Weiter", "anderes Verzeichnis verwenden", "Verzeichnis
// angeben", Alt+Pfeil runter opens the folder window, Escape closes it, the
// folder typed, "Weiter"; a comment for the first picture, "Nächstes B.",
// one for the second, "Voriges Bild" shows the first one's again.
TEST_F(TypedAheadKeysOnscreen, TheSoundAssistant)
{
    AddPictures(2);
    testenv::TScopedGlobal soundFolder(VisteloSetup::SoundUserDir, std::string());
    const std::string folder = folder_.string();
    auto dialog = [] { return onscreen::ShownWindowOf<TSoundAssistentForm>(); };
    auto seen = [&] {
        TSoundAssistentForm* form = dialog();
        return PageText<TSoundAssistentForm>() +
            (form ? ", Verzeichnis \"" + form->UserDirEdit->Text() + "\", Bild " +
                     std::to_string(form->PicNrEdit->GetIntValue()) + " mit \"" + form->CommentsMemo->Text() +
                     "\", Bild 2 mit \"" + Form->GetPicInfoObject(1)->Comments + "\""
                  : std::string()) +
            (ui::test::ShownToolkitDialog().Shown ? ", Verzeichnisfenster offen" : "");
    };
    for (const TPace pace : {TPace::Idle, TPace::Busy}) {
        // Each run types its comments into pictures that have none.
        for (int i = 0; i < Form->PicCount(); ++i)
            Form->GetPicInfoObject(i)->Comments.clear();
        const std::vector<TUserStep> script = {
            {"Alt+W, Alt+W, Alt+A, Alt+V, Alt+Pfeil runter, Escape, Verzeichnis, Alt+W, Alt+K, Eins, Alt+N, Alt+K, "
             "Zwei, Alt+V " +
                 Described(pace),
             Typed(Joined(Joined(Joined({"Alt+w", "Alt+w", "Alt+a", "Alt+v", "Alt+Down", "Escape"},
                                        onscreen::KeysOf(folder)),
                                 Joined({"Alt+w", "Alt+k"}, onscreen::KeysOf("Eins"))),
                          Joined(Joined({"Alt+n", "Alt+k"}, onscreen::KeysOf("Zwei")), {"Alt+v"})),
                   pace),
             [&] {
                 TSoundAssistentForm* form = dialog();
                 return form && form->Active() && !ui::test::ShownToolkitDialog().Shown &&
                     OnPage(&TSoundAssistentForm::RecordPage) && form->UserDirCheck->Checked() &&
                     form->UserDirEdit->Text() == folder && form->PicNrEdit->GetIntValue() == 1 &&
                     form->CommentsMemo->Text() == "Eins" && Form->GetPicInfoObject(1)->Comments == "Zwei";
             },
             seen},
            {"Alt+S " + Described(pace), Typed({"Alt+s"}, pace), [&] { return !dialog(); }, seen},
        };
        EXPECT_TRUE(Run(
            "Sound-Assistent " + Described(pace), [&] { Form->SoundAssistentClick(nullptr); },
            [&] { return Active<TSoundAssistentForm>() && OnPage(&TSoundAssistentForm::StartPage); }, script));
    }
}

// Three times "Weiter" move three pages; "Quelle auswählen" between them
// opens the scanner library's list of devices, Enter takes the first.
TEST_F(TypedAheadKeysOnscreen, TheScannerAssistant)
{
    const std::filesystem::path saneConfig = folder_ / "sane";
    sane_test::Configure(saneConfig, {});
    sane_test::UseBuiltService();
    const testenv::TScopedVariable configDir("SANE_CONFIG_DIR", saneConfig.string());
    testenv::TScopedGlobal pictureFolder(VisteloSetup::PicDir, folder_.string());
    testenv::TScopedGlobal source(MultiTWAIN::DefaultSource, std::string());
    auto dialog = [] { return onscreen::ShownWindowOf<TScannerAssistent>(); };
    auto seen = [&] {
        TScannerAssistent* form = dialog();
        return "Seite " + std::to_string(form ? form->Page() : -1) + ", Quelle \"" + MultiTWAIN::DefaultSource + "\"" +
            (onscreen::ShownWindowOf<TSourceSelectForm>() ? ", Quellenwahl offen" : "") + ", " + KeyboardText();
    };
    for (const TPace pace : {TPace::Idle, TPace::Busy}) {
        MultiTWAIN::DefaultSource.clear();
        const std::vector<TUserStep> script = {
            {"Alt+W, Alt+Q, Eingabe, Alt+W, Alt+W " + Described(pace),
             Typed({"Alt+w", "Alt+q", "Return", "Alt+w", "Alt+w"}, pace),
             [&] {
                 TScannerAssistent* form = dialog();
                 return form && form->Active() && form->Page() == 3 && !onscreen::ShownWindowOf<TSourceSelectForm>() &&
                     !MultiTWAIN::DefaultSource.empty();
             },
             seen},
            {"Alt+A " + Described(pace), Typed({"Alt+a"}, pace), [&] { return !dialog(); }, seen},
        };
        EXPECT_TRUE(Run(
            "Import-Assistent " + Described(pace), [&] { Form->ScannerImportClick(nullptr); },
            [&] {
                TScannerAssistent* form = dialog();
                return form && form->Active() && form->Page() == 0;
            },
            script));
    }
}

// From the main window: "Optionen" > "Vistelo-Einstellungen", the tab
// "Vistelo-Ende", "Fragen: wiederholen oder beenden", "Auch beim manuellen
// Beenden fragen", the tab "Vistelo", "Verweildauer pro Bild" typed over,
// Enter; Ctrl+A back in the main window marks every picture.
TEST_F(TypedAheadKeysOnscreen, TheShowSettings)
{
    AddPictures(3);
    auto seen = [&] {
        TDiaOptionsDlg* dialog = onscreen::ShownWindowOf<TDiaOptionsDlg>();
        TVistelo& show = *Form->Document;
        return std::string(dialog ? "\"Vistelo-Einstellungen\" offen, Seite " +
                                   std::to_string(dialog->PageControl->ActivePageIndex())
                                  : std::string("kein Dialog")) +
            ", Ende " + std::to_string(show.EndAction) + (show.ManualExitToo ? " auch von Hand" : "") +
            ", Verweildauer " + std::to_string(show.Pause) + ", " + std::to_string(Form->PicSelCount()) +
            " Bilder markiert, " + KeyboardText();
    };
    for (const TPace pace : {TPace::Idle, TPace::Busy}) {
        Form->Document->EndAction = deAutoRepeat;
        Form->Document->ManualExitToo = false;
        Form->Document->Pause = 4000;
        const std::vector<TUserStep> script = {
            {"Alt+O, V, Alt+E, Alt+F, Alt+M, Alt+V, Alt+R, Pos1, Umschalt+Ende, 2500, Eingabe, Strg+A " +
                 Described(pace),
             Typed({"Alt+o", "v", "Alt+e", "Alt+f", "Alt+m", "Alt+v", "Alt+r", "Home", "Shift+End", "2", "5", "0", "0",
                    "Return", "Ctrl+a"},
                   pace),
             [&] {
                 return !onscreen::ShownWindowOf<TDiaOptionsDlg>() && Form->Active() &&
                     Form->Document->EndAction == deRepeatVistelo && Form->Document->ManualExitToo &&
                     Form->Document->Pause == 2500 && Form->PicSelCount() == Form->PicCount();
             },
             seen},
        };
        EXPECT_TRUE(Run(
            "Vistelo-Einstellungen " + Described(pace), nullptr,
            [&] {
                SelectOnly(0);
                onscreen::Click(onscreen::CentreOf(Form->PicListBox));
                return Form->PicListBox->Focused() && Form->PicSelCount() == 1;
            },
            script));
    }
}

// --- the main window's message box and file window ---

// Ctrl+A, F2 with both pictures marked asks for one; Enter closes the box;
// Ctrl+I opens the file window, and the whole path of a picture typed on
// goes into its name field.
TEST_F(TypedAheadKeysOnscreen, AMessageBoxThenTheFileWindowGetTheirKeys)
{
    AddPictures(2);
    int count = 2;
    auto seen = [&] {
        const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
        std::string edits;
        for (const std::string& edit : shown.Edits)
            edits += " \"" + edit + "\"";
        return (shown.Shown ? "\"" + shown.Title + "\" offen, Felder" + edits : std::string("kein Fenster offen")) +
            ", " + std::to_string(Form->PicCount()) + " Bilder, " + KeyboardText();
    };
    for (const TPace pace : {TPace::Idle, TPace::Busy}) {
        // A picture of its own each time: the second one of a name asks.
        const std::filesystem::path picture = folder_ / ("Neu_" + std::to_string(count) + ".bmp");
        TBitmap(8, 8).SaveToFile(picture.string());
        const std::string path = picture.string();
        const std::vector<TUserStep> script = {
            {"Strg+A, F2, Eingabe, Strg+I, Pfad " + Described(pace),
             Typed(Joined({"Ctrl+a", "F2", "Return", "Ctrl+i"}, onscreen::KeysOf(path)), pace),
             [&] {
                 const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                 return shown.Shown && shown.HasKeys && onscreen::Holds(shown.Edits, path);
             },
             seen},
            {"Eingabe, bis das Dateifenster geht", [] {},
             [&, enter = onscreen::EnterUntilTheFileWindowGoes(path, "vorausgetippt Dateifenster")]() mutable {
                 return enter() && Form->PicCount() == count + 1;
             },
             seen},
        };
        EXPECT_TRUE(Run(
            "Meldung und Dateifenster " + Described(pace), nullptr,
            [&] {
                onscreen::Click(onscreen::CentreOf(Form->PicListBox));
                return Form->PicListBox->Focused();
            },
            script));
        ++count;
    }
}

} // namespace
