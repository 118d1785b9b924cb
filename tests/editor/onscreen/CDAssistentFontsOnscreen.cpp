// The compilation assistant's fonts page on the real screen: a comment in
// a bold face offers the bold face's file, and the file's path, too long for
// its row, shows whole below the lists once the file is chosen.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/OnscreenWindows.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "editor/tools/CDAssistentUnit.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

namespace {

TCDAssistentDlg* ShownAssistant() { return onscreen::ActiveWindowOf<TCDAssistentDlg>(); }

// The screen point of a row's text.
TPoint RowPoint(TSymbolCheckListBox* list, int row)
{
    // The middle of the row's rectangle, turned into screen coordinates for a real click.
    const TRect rect = list->ItemRect(row);
    return onscreen::ScreenPointOf(list, {rect.Left + rect.Width() / 2, (rect.Top + rect.Bottom) / 2});
}

class CDAssistentFontsOnscreen : public MainWindowOnscreen { };

TEST_F(CDAssistentFontsOnscreen, ABoldCommentOffersTheBoldFileWhosePathShowsWholeBelowTheLists)
{
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    // The expected file entry and label text are this exact path, so the test cannot run without
    // the file.
    if (!std::filesystem::exists(bold))
        GTEST_SKIP() << "DejaVu Serif is not installed";
    AddPictures(2);
    // Every picture gets the same comment font, so the used-fonts list has one row, DejaVu Serif,
    // at index 0.
    for (int i = 0; i < Form->PicCount(); ++i) {
        TPicInfoObject* picture = Form->GetPicInfoObject(i);
        picture->Comments = "Am Strand";
        picture->CommentFont->SetName("DejaVu Serif");
        picture->CommentFont->SetStyle({fsBold});
    }
    TCDAssistentDlg* assistant = nullptr;
    const auto onPage = [&assistant](const char* name) {
        return [&assistant, name] { return assistant->PageControl->ActivePage()->Name() == name; };
    };
    const auto page = [&assistant] { return assistant->PageControl->ActivePage()->Name(); };
    // Each step is a label, the user action, the condition awaited afterwards, and a description
    // of what was seen instead.
    const std::vector<onscreen::TUserStep> script = {
        {"Klick auf \"Weiter\"", [&] { onscreen::Click(onscreen::CentreOf(assistant->NextBtn)); },
         onPage("ChooseActionPage"), page},
        {"Alt+W", [] { onscreen::PressWithAlt("w"); }, onPage("BurnCDChooseDirPage"), page},
        {"Klick auf \"Weiter\"", [&] { onscreen::Click(onscreen::CentreOf(assistant->NextBtn)); },
         onPage("CopyFontsPage"), page},
        {"Klick auf \"Zeichensätze kopieren\"",
         [&] {
             // Clicks 8 pixels in from the check box's top left, on the box itself, to enable the
             // font lists.
             onscreen::Click(onscreen::ScreenPointOf(assistant->CopyFontsCheck, {8, 8}));
         },
         [&] { return assistant->UsedFontsListBox->Enabled(); }, [] { return std::string("the lists stay off"); }},
        {"Klick auf \"DejaVu Serif\"", [&] { onscreen::Click(RowPoint(assistant->UsedFontsListBox, 0)); },
         [&] {
             const TStrings& files = assistant->FontFileNamesListBox->Items();
             // Exactly one file row, and its text is "1" followed by the bold file's path.
             return files.Count() == 1 && files.Strings(0) == "1" + bold;
         },
         [&] {
             std::string files;
             for (int i = 0; i < assistant->FontFileNamesListBox->Items().Count(); ++i)
                 files += " \"" + assistant->FontFileNamesListBox->Items().Strings(i) + "\"";
             return "the files are" + files;
         }},
        {"Klick auf die Datei", [&] { onscreen::Click(RowPoint(assistant->FontFileNamesListBox, 0)); },
         [&] { return assistant->FontFilePathLabel->Caption() == bold; },
         [&] { return "the line below the lists says \"" + assistant->FontFilePathLabel->Caption() + "\""; }},
    };
    // Shared between ScriptSteps and RunScript, so a failed step stops the rest of the script.
    bool failed = false;
    // The first step waits until the assistant is the active window and stores it; every later
    // step dereferences assistant.
    std::vector<std::function<bool()>> steps = {[&] { return (assistant = ShownAssistant()) != nullptr; }};
    for (auto& step : onscreen::ScriptSteps(script, failed))
        steps.push_back(std::move(step));
    // After the screenshot, Cancel closes the modal dialog so that the opener passed to RunScript
    // can return.
    steps.push_back([&] {
        onscreen::KeepScreenshot("cd-assistent-zeichensaetze");
        onscreen::Click(onscreen::CentreOf(assistant->CancelBtn));
        return true;
    });
    EXPECT_TRUE(onscreen::RunScript([&] { Form->CDAssistentClick(nullptr); }, std::move(steps), failed));
}

} // namespace
