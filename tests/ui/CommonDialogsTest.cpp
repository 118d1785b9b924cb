/*
 * Exercises the common dialogs through a script: ui::ScriptAnswer queues answers that the next
 * dialogs consume in turn, and ui::RecordedDialogs keeps each request's kind, caption, text, value
 * and default and cancel results. Tests can therefore check both what a dialog returns and what it
 * asked. The fixture creates a folder per process in SetUp and removes it in TearDown. MakeFile
 * writes a one-byte file into that folder, while PathIn only builds a path there.
 * ClearRecordedDialogs is called before a case whenever record indices are checked from 0.
 */
#include "platform/ui/CommonDialogs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/StringList.h"
#include "tests/ui/UiFixture.h"

namespace {

class CommonDialogsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The process id in the folder name keeps test runs in parallel apart.
        dir_ = std::filesystem::temp_directory_path() / ("commondialogs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        UiTest::TearDown();
    }
    std::string MakeFile(const std::string& name)
    {
        std::string path = (dir_ / name).string();
        // The single byte makes the file exist but not be a valid picture, which the preview cases
        // rely on.
        std::ofstream(path) << "x";
        return path;
    }
    std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(CommonDialogsTest, OpenDialogTakesTheScriptedFileAndRecordsWhatItAsked)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = "Bilder|*.bmp;*.jpg|Alle Dateien|*.*";
    dialog.FileName = "start.bmp";
    std::string chosen = MakeFile("a.bmp");
    ui::ScriptAnswer(IDOK, chosen);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, chosen);
    EXPECT_EQ(dialog.Files().Count(), 1);
    // The record shows the request built from the dialog's settings: Text carries the filter and
    // Value the starting file name.
    const ui::TDialogRecord& record = ui::RecordedDialogs().back();
    EXPECT_EQ(record.Request.Kind, "OpenDialog");
    EXPECT_EQ(record.Request.Caption, "Öffnen");
    EXPECT_EQ(record.Request.Text, dialog.Filter);
    EXPECT_EQ(record.Request.Value, "start.bmp");

    // Cancel, and a test that scripts nothing, leave the name alone.
    ui::ScriptAnswer(IDCANCEL);
    // The first call consumes the scripted cancel. The second finds no answer left and also
    // returns false.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, chosen);
}

TEST_F(CommonDialogsTest, MultiSelectDefaultExtensionAndMustExist)
{
    TOpenDialog dialog(nullptr);
    dialog.Options = {ofAllowMultiSelect, ofFileMustExist};
    dialog.DefaultExt = "bmp";
    std::string a = MakeFile("a.bmp"), b = MakeFile("b.bmp");
    // The second name has no extension; DefaultExt turns it into b.bmp, which exists, so both
    // names are accepted.
    ui::ScriptAnswer(IDOK, a + "\n" + PathIn("b"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files().Count(), 2);
    EXPECT_EQ(dialog.Files().Strings(1), b);

    // A missing file is refused with a message, and the window shows again.
    ui::ClearRecordedDialogs();
    ui::ScriptAnswer(IDOK, PathIn("fehlt.bmp"));
    ui::ScriptAnswer(IDOK); // the message
    ui::ScriptAnswer(IDOK, MakeFile("c.bmp"));
    EXPECT_TRUE(dialog.Execute());
    // Three records: the dialog with the missing file, the message box, and the dialog shown again
    // that takes c.bmp.
    ASSERT_EQ(ui::RecordedDialogs().size(), 3u);
    EXPECT_EQ(ui::RecordedDialogs()[1].Request.Kind, "MessageBox");
    EXPECT_EQ(ui::RecordedDialogs()[2].Request.Kind, "OpenDialog");
    EXPECT_EQ(dialog.FileName, PathIn("c.bmp"));

    // Without multi-select only the first name counts.
    dialog.Options = {};
    ui::ScriptAnswer(IDOK, a + "\n" + b);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files().Count(), 1);
}

TEST_F(CommonDialogsTest, SaveDialogAsksBeforeReplacingAnExistingFileAndNeinGoesBackToTheWindow)
{
    std::string existing = MakeFile("show.kss");
    std::string fresh = PathIn("neu.kss");
    struct Case {
        const char* What;
        std::vector<ui::TDialogAnswer> Answers; // the windows' answers in turn
        bool Accepted;
        std::string FileName;           // afterwards
        std::vector<std::string> Asked; // the kinds of the windows shown
    };
    const std::string window = "SaveDialog";
    const std::string box = "MessageBox";
    // In the Nein-then-Abbrechen case, OK on the existing file brings up the question, No reopens
    // the window, and Cancel makes Execute return false with FileName still alt.kss.
    const Case cases[] = {
        {"replaced", {{IDOK, existing}, {IDYES, ""}}, true, existing, {window, box}},
        {"Nein, then Abbrechen",
         {{IDOK, existing}, {IDNO, ""}, {IDCANCEL, ""}},
         false,
         "alt.kss",
         {window, box, window}},
        {"Nein, then another name", {{IDOK, existing}, {IDNO, ""}, {IDOK, fresh}}, true, fresh, {window, box, window}},
        {"a new file", {{IDOK, fresh}}, true, fresh, {window}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TSaveDialog dialog(nullptr);
        dialog.Options = {ofOverwritePrompt};
        dialog.FileName = "alt.kss";
        ui::ClearRecordedDialogs();
        for (const ui::TDialogAnswer& answer : c.Answers)
            ui::ScriptAnswer(answer.Result, answer.Value);
        EXPECT_EQ(dialog.Execute(), c.Accepted);
        EXPECT_EQ(dialog.FileName, c.FileName);
        std::vector<std::string> asked;
        for (const ui::TDialogRecord& record : ui::RecordedDialogs())
            asked.push_back(record.Request.Kind);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Caption, "Speichern unter");
        if (asked.size() < 2)
            continue;
        const ui::TDialogRequest& question = ui::RecordedDialogs()[1].Request;
        // Both Enter and closing the question are expected to answer No, so the file is not
        // replaced by accident.
        EXPECT_EQ(question.DefaultResult, IDNO) << "Enter keeps the file";
        EXPECT_EQ(question.CancelResult, IDNO);
        if (asked.size() > 2) {
            EXPECT_EQ(ui::RecordedDialogs()[2].Request.Value, existing) << "the window offers the name again";
        }
    }
}

TEST_F(CommonDialogsTest, PictureDialogsOfferThePictureFormatsAndAskLikeTheirPlainKinds)
{
    std::string existing = MakeFile("bild.bmp");
    TOpenPictureDialog open(nullptr);
    TSavePictureDialog save(nullptr);
    save.Options = {ofOverwritePrompt, ofAllowMultiSelect};
    struct Case {
        TOpenDialog* dialog;
        const char* kind;
        const char* caption;
        int overwriteAnswer; // 0: no question expected
        bool accepted;
    };
    const Case cases[] = {
        {&open, "OpenPictureDialog", "Öffnen", 0, true},
        {&save, "SavePictureDialog", "Speichern unter", IDYES, true},
        {&save, "SavePictureDialog", "Speichern unter", IDNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both picture dialogs take their filter from gfx::GraphicFilter for TGraphic, and it must
        // list *.bmp.
        EXPECT_EQ(c.dialog->Filter, gfx::GraphicFilter(TGraphic::StaticClass()));
        EXPECT_NE(c.dialog->Filter.find("*.bmp"), std::string::npos);
        ui::ClearRecordedDialogs();
        ui::ScriptAnswer(IDOK, existing + "\n" + PathIn("zweites.bmp"));
        if (c.overwriteAnswer)
            ui::ScriptAnswer(c.overwriteAnswer);
        EXPECT_EQ(c.dialog->Execute(), c.accepted);
        // Nein shows the window again, which the script then cancels.
        ASSERT_EQ(ui::RecordedDialogs().size(), c.overwriteAnswer == IDNO ? 3u : c.overwriteAnswer ? 2u : 1u);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Kind, c.kind);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Caption, c.caption);
        // The open dialog has no multi-select option, and the save dialog ignores it, so each
        // keeps only the first scripted name.
        EXPECT_EQ(c.dialog->Files().Count(), 1) << "a save dialog takes one name only";
    }
}

TEST_F(CommonDialogsTest, PreviewFitsThePictureAndShowsNothingForOtherFiles)
{
    // Each picture is red on its left half and blue on its right, so the corner checks show that
    // the preview is scaled and not cropped or mirrored.
    auto picture = [&](const std::string& name, int width, int height) {
        TBitmap bitmap(width, height, pf24bit);
        bitmap.Canvas().Brush.Color = clRed;
        bitmap.Canvas().FillRect(Rect(0, 0, width / 2, height));
        bitmap.Canvas().Brush.Color = clBlue;
        bitmap.Canvas().FillRect(Rect(width / 2, 0, width, height));
        std::string path = PathIn(name);
        bitmap.SaveToFile(path);
        return path;
    };
    struct Case {
        std::string file;
        int boxW, boxH;
        int wantW, wantH; // 0: no preview
    };
    // The preview keeps the aspect ratio and fits the box without enlarging. 200 x 100 in 100 x
    // 100 gives 100 x 50, and 100 x 300 in 60 x 60 gives 20 x 60. The 400 x 2 picture scales to a
    // height of 0.5, which is expected as 1. A broken file, an unknown extension, a missing file,
    // a folder or a zero-width box give no preview.
    const Case cases[] = {
        {picture("breit.bmp", 200, 100), 100, 100, 100, 50},
        {picture("hoch.bmp", 100, 300), 60, 60, 20, 60},
        {picture("klein.bmp", 10, 10), 100, 100, 10, 10}, // never enlarged
        {picture("dünn.bmp", 400, 2), 100, 100, 100, 1},
        {MakeFile("kaputt.bmp"), 100, 100, 0, 0},
        {MakeFile("text.xyz"), 100, 100, 0, 0},
        {PathIn("fehlt.bmp"), 100, 100, 0, 0},
        {dir_.string(), 100, 100, 0, 0},
        {picture("leer.bmp", 8, 8), 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TBitmap preview;
        const bool shown = ui::PicturePreview(c.file, c.boxW, c.boxH, preview);
        EXPECT_EQ(shown, c.wantW > 0);
        if (!shown)
            continue;
        ASSERT_EQ(preview.Width(), c.wantW);
        ASSERT_EQ(preview.Height(), c.wantH);
        const int y = preview.Height() / 2;
        EXPECT_EQ(preview.Canvas().Pixels(0, y), clRed);
        EXPECT_EQ(preview.Canvas().Pixels(preview.Width() - 1, y), clBlue);
    }
}

TEST_F(CommonDialogsTest, ThePreviewOfTheToolkitsDialogFollowsTheFileUnderTheCursor)
{
    TBitmap bitmap(300, 150, pf24bit);
    bitmap.Canvas().Brush.Color = clLime;
    bitmap.Canvas().FillRect(Rect(0, 0, 300, 150));
    std::string picture = PathIn("vorschau.bmp");
    bitmap.SaveToFile(picture);

    // Of the three dialog kinds, only the picture dialogs report that they preview pictures.
    EXPECT_TRUE(TOpenPictureDialog(nullptr).PreviewsPictures());
    EXPECT_TRUE(TSavePictureDialog(nullptr).PreviewsPictures());
    EXPECT_FALSE(TOpenDialog(nullptr).PreviewsPictures());

    ui::test::TPreviewedFileWindow dialog;
    ASSERT_TRUE(dialog.HasOnePreview());
    EXPECT_TRUE(dialog.IsToolkitsOwn());

    // The 300 x 150 picture must keep its 2:1 ratio in the toolkit's preview, filled with lime
    // throughout.
    ui::test::TShownImage shown = dialog.PointAt(picture);
    ASSERT_FALSE(shown.Empty());
    EXPECT_EQ(shown.Width, 2 * shown.Height);
    EXPECT_EQ(shown.Color(shown.Width / 2, shown.Height / 2), clLime);

    EXPECT_TRUE(dialog.PointAt(MakeFile("notiz.txt")).Empty()) << "no picture, no preview";
}

TEST_F(CommonDialogsTest, ColorDialogReadsHexAndRejectsGarbage)
{
    TColorDialog dialog(nullptr);
    dialog.Color = RGB(0x12, 0x34, 0x56);
    ui::ScriptAnswer(IDOK, "FF8000");
    ASSERT_TRUE(dialog.Execute());
    // The request's Value carries the current colour as six hex digits, red first: RGB(0x12, 0x34,
    // 0x56) becomes 123456. The answer FF8000 is read the same way.
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Value, "123456");
    EXPECT_EQ(dialog.Color, RGB(0xFF, 0x80, 0x00));
    // Empty, four-digit, non-hex and seven-digit answers make Execute fail and leave the colour as
    // it was.
    for (const char* bad : {"", "FF80", "GG0000", "FF80001"}) {
        ui::ScriptAnswer(IDOK, bad);
        EXPECT_FALSE(dialog.Execute()) << bad;
        EXPECT_EQ(dialog.Color, RGB(0xFF, 0x80, 0x00));
    }
}

TEST_F(CommonDialogsTest, FontDialogSetsNameSizeStylesAndColour)
{
    TFontDialog dialog(nullptr);
    dialog.Font().SetName("Sans");
    dialog.Font().SetSize(10);
    // The answer has the form name;size;style letters;hex colour, so bu means bold and underline.
    // The request's Value encodes the current font the same way.
    ui::ScriptAnswer(IDOK, "Serif;14;bu;0000FF");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Value, "Sans;10;;000000");
    EXPECT_EQ(dialog.Font().Name(), "Serif");
    EXPECT_EQ(dialog.Font().Size(), 14);
    EXPECT_EQ(dialog.Font().Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(dialog.Font().Color(), RGB(0, 0, 0xFF));
    // A non-numeric size, an unknown style letter, an empty name or an empty colour is refused,
    // and the font keeps its previous values.
    for (const char* bad : {"Serif;x;;000000", "Serif;12;q;000000", ";12;;000000", "Serif;12;;"}) {
        ui::ScriptAnswer(IDOK, bad);
        EXPECT_FALSE(dialog.Execute()) << bad;
        EXPECT_EQ(dialog.Font().Name(), "Serif");
    }
}

TEST_F(CommonDialogsTest, FolderBrowserReturnsTheChosenFolderOnlyOnOk)
{
    std::string folder = "/start";
    ui::ScriptAnswer(IDOK, dir_.string());
    // The folder is updated only on OK; the cancelled call below leaves it as it was, even with an
    // answer value scripted.
    ASSERT_TRUE(ui::SelectDirectory("Ordner wählen", "", folder));
    EXPECT_EQ(folder, dir_.string());
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Kind, "BrowseForFolder");
    ui::ScriptAnswer(IDCANCEL, "/anders");
    EXPECT_FALSE(ui::SelectDirectory("Ordner wählen", "", folder));
    EXPECT_EQ(folder, dir_.string());
}

// The dialog returns a folder that does not exist. Without sdAllowCreate, a message is shown and
// the choice is refused. sdAllowCreate alone accepts the choice without making the folder,
// sdPerformCreate makes it, and sdPrompt asks first, with the answer deciding both.
TEST_F(CommonDialogsTest, DirectorySelectionMakesAMissingFolderOnlyWhenAllowed)
{
    const struct {
        const char* name;
        TSelectDirOpts options;
        std::vector<int> answers; // the dialog's, then the question's
        bool chosen;
        bool made;
        std::vector<std::string> asked;
    } cases[] = {
        {"not allowed", {}, {IDOK}, false, false, {"SelectDirectory", "MessageBox"}},
        {"allowed, not made", {sdAllowCreate}, {IDOK}, true, false, {"SelectDirectory"}},
        {"made", {sdAllowCreate, sdPerformCreate}, {IDOK}, true, true, {"SelectDirectory"}},
        {"asked, no",
         {sdAllowCreate, sdPrompt, sdPerformCreate},
         {IDOK, IDNO},
         false,
         false,
         {"SelectDirectory", "MessageBox"}},
        {"asked, yes",
         {sdAllowCreate, sdPrompt, sdPerformCreate},
         {IDOK, IDYES},
         true,
         true,
         {"SelectDirectory", "MessageBox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string missing = PathIn(std::string("neu ") + c.name);
        std::string folder = dir_.string();
        ui::ClearRecordedDialogs();
        // The first answer carries the missing path for the dialog; any later answers go to the
        // question.
        ui::ScriptAnswer(c.answers[0], missing);
        for (size_t i = 1; i < c.answers.size(); ++i)
            ui::ScriptAnswer(c.answers[i]);
        EXPECT_EQ(ui::SelectDirectory(folder, c.options), c.chosen);
        EXPECT_EQ(folder, c.chosen ? missing : dir_.string());
        EXPECT_EQ(std::filesystem::is_directory(missing), c.made);
        std::vector<std::string> asked;
        for (const ui::TDialogRecord& record : ui::RecordedDialogs())
            asked.push_back(record.Request.Kind);
        EXPECT_EQ(asked, c.asked);
        // The dialog always starts at the folder passed in.
        EXPECT_EQ(ui::RecordedDialogs().front().Request.Value, dir_.string());
    }
    // An existing folder is taken as it is.
    std::string folder = "/";
    ui::ScriptAnswer(IDOK, dir_.string());
    EXPECT_TRUE(ui::SelectDirectory(folder, {}));
    EXPECT_EQ(folder, dir_.string());
}

} // namespace
