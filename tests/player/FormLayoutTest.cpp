// Every window of the player laid out as the toolkit draws it: the playback
// window with a slide and its navigation bar, and each dialog, checked by the
// layout check (texts fit their controls, siblings do not cover each other,
// children stay inside their parents). One test per window, named after it.

#include "player/AskRepeat.h"
#include "player/ChooseVistelo.h"
#include "player/CommentsBox.h"
#include "player/LogoForm.h"
#include "player/PlayerAbout.h"
#include "player/Preview.h"
#include "player/SpeedChg.h"
#include "tests/player/ShowFixture.h"
#include "tests/support/AccessKeyCheck.h"
#include "tests/support/FormLayoutCheck.h"
#include "widgets/FileLbl.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using showtest::ShowFixture;

struct TPlayerWorld {
    TShowForm* Playback = nullptr;
    TVistelo* Show = nullptr;
    std::string ShowFiles = "alt\r\n";
};

struct TFormCase {
    const char* Name;
    std::function<std::unique_ptr<TCustomForm>(TPlayerWorld&)> Make;
};

void PrintTo(const TFormCase& Case, std::ostream* Out) { *Out << Case.Name; }

template <class F> std::function<std::unique_ptr<TCustomForm>(TPlayerWorld&)> Plain()
{
    return [](TPlayerWorld&) { return std::make_unique<F>(nullptr); };
}

const TFormCase Cases[] = {
    {"About", Plain<TPlayerAboutForm>()},
    {"Logo", Plain<TLogoForm>()},
    {"ShowChooser", [](TPlayerWorld& w) { return std::make_unique<TChooseVisteloForm>(nullptr, w.ShowFiles); }},
    {"PauseChange", [](TPlayerWorld& w) { return std::make_unique<TSpeedChgForm>(nullptr, *w.Show); }},
    {"AskRepeat", Plain<TAskRepeatForm>()},
    {"AskRepeatOrLoad", Plain<TAskRepeatLoadForm>()},
    {"AskRepeatOrNext", Plain<TAskRepeatNextForm>()},
    {"CommentsBox", [](TPlayerWorld& w) { return std::make_unique<TCommentsBoxForm>(w.Playback); }},
    {"Preview", Plain<TPreviewForm>()},
};

class PlayerForm : public ShowFixture, public ::testing::WithParamInterface<TFormCase> { };

TEST_P(PlayerForm, FitsAndKeepsItsAccessKeysApart)
{
    TPlayerWorld world;
    world.Show = &NewShow(2);
    world.Playback = &Start(false);
    std::unique_ptr<TCustomForm> form = GetParam().Make(world);
    const std::vector<std::string> faults = formlayout::FaultsOnEveryPage(form.get(), formlayout::StandardCheck());
    EXPECT_TRUE(faults.empty()) << GetParam().Name << ":\n" << formlayout::Lines(faults);
    const std::vector<std::string> keys = accesskeys::Faults(form.get());
    EXPECT_TRUE(keys.empty()) << GetParam().Name << " access keys:\n" << formlayout::Lines(keys);
    form->Hide();
    Application->ProcessMessages();
}

INSTANTIATE_TEST_SUITE_P(FormLayout, PlayerForm, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TFormCase>& info) { return std::string(info.param.Name); });

class PlaybackWindow : public ShowFixture { };

// The playback window in a window of its own, a slide shown and the
// navigation bar below it.
TEST_F(PlaybackWindow, FormLayoutWithASlideAndTheNavigationBar)
{
    NewShow(2);
    TShowForm& form = Start(false);
    formlayout::TLayoutCheck check = formlayout::StandardCheck();
    // The picture's file name and the bar's messages share one place; one
    // of them is empty at a time.
    check.AllowOverlap(form.FilenameLabel, form.MessageLabel);
    const std::vector<std::string> faults = formlayout::FaultsOnEveryPage(&form, check);
    EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
    const std::vector<std::string> keys = accesskeys::Faults(&form);
    EXPECT_TRUE(keys.empty()) << formlayout::Lines(keys);
}

} // namespace
