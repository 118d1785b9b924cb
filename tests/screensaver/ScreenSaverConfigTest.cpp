// The screen saver's settings dialog, opened as the settings mode opens it:
// it shows what is stored, OK stores what it shows, Cancel stores nothing,
// and stored values it cannot use leave the dialog at the defaults.

#include "screensaver/ScreenSaverConfig.h"
#include "core/Setup.h"
#include "editor/controls/FilenameEdit.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "rtl/StorageTestSupport.h"
#include "screensaver/SSaverInterface.h"
#include "screensaver/ScreenSaverAbout.h"
#include "screensaver/ScreenSaverSetup.h"
#include "tests/support/WriteRights.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Parameters.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ScreenSaverSetup;

// What the dialog shows when it opens.
struct TShown {
    bool Mute = false;
    std::string File;
    // The two checks are read separately so a test can see which one of the pair is set; with
    // nothing stored, DontIgnore is expected set and Ignore clear.
    bool DontIgnore = false;
    bool Ignore = false;
};

// Each test runs the real module against a hive file of its own, with the module's settings
// cleared and a fixed home folder, so that what OK writes as "Path" can be compared exactly.
class ScreenSaverConfigDialog : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ::setenv("VISTELO_REGISTRY", temp_.File("hive.reg").c_str(), 1);
        // The module's settings are globals that outlive a test, so they are cleared before the
        // dialog loads them.
        ResetSettings();
        // Saved so TearDown can put it back; the fixed value is what OK is expected to store as
        // "Path".
        savedHome_ = Setup::HomeDir;
        Setup::HomeDir = "/opt/vistelo/";
    }
    void TearDown() override
    {
        ::unsetenv("VISTELO_REGISTRY");
        // Clears the arguments Open installed, so later tests do not start with "/c".
        Parameters::SetPlatformArguments({});
        Setup::HomeDir = savedHome_;
        UiTest::TearDown();
    }

    // The module's settings as it loads.
    static void ResetSettings()
    {
        Mute = false;
        Filename.clear();
        IgnoreOtherApplications = false;
    }

    static void Store(bool mute, const std::string& file, bool ignore)
    {
        TRegistry reg;
        // The key is deleted first so that values from an earlier pass or test do not linger
        // beside the three written here.
        reg.DeleteKey(SettingsKey);
        ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
        reg.WriteBool("Mute", mute);
        reg.WriteString("Filename", file);
        reg.WriteBool("IgnoreOtherApplications", ignore);
    }

    // Starts the module with the arguments, notes what the dialog shows when
    // it is up, lets `act` work on it (act closes it) and checks that the
    // dialog has freed itself once the module returned.
    TShown Open(const std::function<void(TScreenSaverConfigForm&)>& act, std::vector<std::string> args = {"/c"})
    {
        TShown shown;
        // Queued to run once the modal dialog is up; the shown values are taken before `act`
        // changes anything.
        LaterOnModalForm<TScreenSaverConfigForm>([&](TScreenSaverConfigForm& form) {
            shown = {form.MuteCheck->Checked(), form.FilenameEdit->Text(), form.DontIgnoreCheck->Checked(),
                     form.IgnoreCheck->Checked()};
            act(form);
        });
        // The first argument stands where the program name goes, so `args` stays the switches
        // only.
        args.insert(args.begin(), "slumbrix-launcher");
        Parameters::SetPlatformArguments(std::move(args));
        // Returns only after the modal dialog has closed, so by the next line `act` has run.
        SSaverInterface::StartScreenSaverPackage();
        // The dialog must have been freed, not just hidden, so no form on the screen may be a
        // TScreenSaverConfigForm.
        for (int i = 0; i < Screen->FormCount(); ++i)
            EXPECT_EQ(dynamic_cast<TScreenSaverConfigForm*>(Screen->Forms(i)), nullptr) << "the dialog is still there";
        return shown;
    }

    TempFolder temp_;
    std::string savedHome_;
};

TEST_F(ScreenSaverConfigDialog, WithoutStoredSettingsTheDefaultsShowAndCancelStoresNothing)
{
    // "/c" and an empty command line both select the settings mode, so both must open the same
    // dialog.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"/c"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
        std::string caption, filter, title;
        const TShown shown = Open(
            [&](TScreenSaverConfigForm& form) {
                caption = form.Caption();
                filter = form.FilenameEdit->Filter();
                title = form.FilenameEdit->DialogTitle();
                // Every control is changed before Cancel, so any value written would differ from
                // the defaults.
                form.MuteCheck->SetChecked(true);
                form.IgnoreCheck->SetChecked(true);
                form.FilenameEdit->SetFileName("/shows/Neu.vsf");
                form.CancelBtn->Click();
            },
            args);
        EXPECT_EQ(caption, "Vistelo - Bildschirmschoner");
        EXPECT_EQ(filter, "Vistelo-Dateien (*.VSF)|*.vsf|Alle Dateien (*.*)|*.*");
        EXPECT_EQ(title, "Vistelo für den Bildschirmschoner auswählen");
        EXPECT_FALSE(shown.Mute);
        EXPECT_EQ(shown.File, "");
        EXPECT_TRUE(shown.DontIgnore);
        EXPECT_FALSE(shown.Ignore);
        TRegistry reg;
        // Cancel must not even create the key, let alone write values into it.
        EXPECT_FALSE(reg.KeyExists(SettingsKey)) << "Cancel wrote something";
    }
}

TEST_F(ScreenSaverConfigDialog, OkStoresWhatTheDialogShowsWithTheHomeFolderBeside)
{
    // A name with a blank shows in quotes and is stored without them.
    Store(true, "/shows/Urlaub 2024.vsf", true);
    const TShown shown = Open([](TScreenSaverConfigForm& form) { form.OKBtn->Click(); });
    EXPECT_TRUE(shown.Mute);
    EXPECT_EQ(shown.File, "\"/shows/Urlaub 2024.vsf\"");
    EXPECT_FALSE(shown.DontIgnore);
    EXPECT_TRUE(shown.Ignore);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
        EXPECT_TRUE(reg.ReadBool("Mute"));
        EXPECT_EQ(reg.ReadString("Filename"), "/shows/Urlaub 2024.vsf");
        EXPECT_TRUE(reg.ReadBool("IgnoreOtherApplications"));
        // Only OK writes "Path", taken from Setup::HomeDir as set in SetUp.
        EXPECT_EQ(reg.ReadString("Path"), "/opt/vistelo/");
    }

    // Without this, the second dialog could show the globals left by the first run instead of what
    // it reads from the registry.
    ResetSettings();
    Open([](TScreenSaverConfigForm& form) {
        form.MuteCheck->SetChecked(false);
        // Setting DontIgnoreCheck alone is enough for IgnoreOtherApplications to be stored as
        // false.
        form.DontIgnoreCheck->SetChecked(true);
        form.FilenameEdit->SetFileName("/shows/Winter.vsf");
        form.OKBtn->Click();
    });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
    // The booleans are expected as integer values; AWrongTypedValueShowsItsDefault relies on this
    // when it writes the string "1" in their place.
    EXPECT_EQ(reg.GetDataType("Mute"), rdInteger);
    EXPECT_FALSE(reg.ReadBool("Mute"));
    EXPECT_EQ(reg.ReadString("Filename"), "/shows/Winter.vsf");
    EXPECT_FALSE(reg.ReadBool("IgnoreOtherApplications"));
}

TEST_F(ScreenSaverConfigDialog, SettingsThatCannotBeStoredAreReportedAndTheDialogStays)
{
    // One pass with no key at all and one with a key whose Mute is false; in both, the Mute set in
    // the dialog must not arrive.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "settings stored before" : "no settings yet");
        if (stored)
            Store(false, "/shows/Alt.vsf", false);
        // The recorded dialogs are cleared so that the count of one below belongs to this pass
        // alone.
        ui::ClearRecordedDialogs();
        bool stayed = false;
        {
            // For this scope temp_'s folder, which holds the hive, cannot be written; the pass
            // stops if the lock reports it is not bound.
            testenv::TNoWriteRights locked(temp_.Path());
            ASSERT_TRUE(locked.Bound());
            Open([&](TScreenSaverConfigForm& form) {
                form.MuteCheck->SetChecked(true);
                form.OKBtn->Click();
                // After the failed OK the dialog's ModalResult is still mrNone; Cancel then closes
                // it so that Open can return.
                stayed = form.ModalResult == mrNone;
                form.CancelBtn->Click();
            });
        }
        EXPECT_TRUE(stayed) << "OK closed the dialog although nothing was stored";
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
                  "Die Einstellungen des Bildschirmschoners konnten nicht gespeichert werden.\r\rSie haben keine "
                  "Schreibrechte für diesen Ordner oder diese Datei.");
        TRegistry reg;
        // The first pass has no key and the second has Mute stored as false, so in both passes
        // this reads false.
        EXPECT_EQ(reg.OpenKeyReadOnly(SettingsKey) && reg.ReadBool("Mute"), false);
    }
}

TEST_F(ScreenSaverConfigDialog, CancelKeepsTheStoredSettings)
{
    Store(false, "/shows/Alt.vsf", false);
    Open([](TScreenSaverConfigForm& form) {
        form.MuteCheck->SetChecked(true);
        form.IgnoreCheck->SetChecked(true);
        form.FilenameEdit->SetFileName("/shows/Neu.vsf");
        form.CancelBtn->Click();
    });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
    EXPECT_FALSE(reg.ReadBool("Mute"));
    EXPECT_EQ(reg.ReadString("Filename"), "/shows/Alt.vsf");
    EXPECT_FALSE(reg.ReadBool("IgnoreOtherApplications"));
    // Store never writes "Path" and only OK does, so its absence shows that Cancel wrote nothing.
    EXPECT_FALSE(reg.ValueExists("Path"));
}

// A value stored with the wrong type shows as its default; the others show
// as stored.
TEST_F(ScreenSaverConfigDialog, AWrongTypedValueShowsItsDefault)
{
    struct Case {
        const char* Wrong;
        TShown Expected;
    };
    // For example, in the "Mute" row Mute shows false (its default) while the file and the Ignore
    // choice show as stored.
    const Case cases[] = {
        {"Mute", {false, "/shows/b.vsf", false, true}},
        {"Filename", {true, "", false, true}},
        {"IgnoreOtherApplications", {true, "/shows/b.vsf", true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Wrong);
        // The whole key is rewritten in every pass, so only one value is ever of the wrong type.
        Store(true, "/shows/b.vsf", true);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
            if (std::string(c.Wrong) == "Filename")
                reg.WriteInteger(c.Wrong, 7);
            else
                reg.WriteString(c.Wrong, "1");
        }
        // Cleared so that a default seen in the dialog comes from the failed read, not from the
        // globals of the previous pass.
        ResetSettings();
        const TShown shown = Open([](TScreenSaverConfigForm& form) { form.CancelBtn->Click(); });
        EXPECT_EQ(shown.Mute, c.Expected.Mute);
        EXPECT_EQ(shown.File, c.Expected.File);
        EXPECT_EQ(shown.DontIgnore, c.Expected.DontIgnore);
        EXPECT_EQ(shown.Ignore, c.Expected.Ignore);
    }
}

// The registry file can be edited by hand: a stored name no file can have
// still lets the dialog open, showing it, so that it can be mended.
TEST_F(ScreenSaverConfigDialog, AStoredNameNoFileCanHaveStillOpensTheDialog)
{
    Store(false, "/shows/a|b.vsf", false);
    const TShown shown = Open([](TScreenSaverConfigForm& form) {
        form.FilenameEdit->SetFileName("/shows/b.vsf");
        form.OKBtn->Click();
    });
    // The stored name is shown as it is: it contains no blank, so no quotes are added.
    EXPECT_EQ(shown.File, "/shows/a|b.vsf");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
    // OK replaces the unusable name with the one typed in.
    EXPECT_EQ(reg.ReadString("Filename"), "/shows/b.vsf");
}

TEST_F(ScreenSaverConfigDialog, InfoShowsTheAboutBoxAndComesBackToTheDialog)
{
    bool aboutShown = false;
    bool dialogStillUp = false;
    Open([&](TScreenSaverConfigForm& form) {
        // Queued before the click, because clicking opens the About box modally and returns only
        // once it has closed.
        LaterOnModalForm<TScreenSaverAboutForm>([&](TScreenSaverAboutForm& about) {
            aboutShown = true;
            about.OKButton->Click();
        });
        form.BitBtn1->Click();
        // Checked after the About box has gone: the settings dialog must still be modal before
        // Cancel ends it.
        dialogStillUp = form.Modal();
        form.CancelBtn->Click();
    });
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(dialogStillUp);
}

} // namespace
