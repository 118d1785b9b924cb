// Every window of the screen saver laid out as the toolkit draws it: its
// settings and its About box, checked by the layout check (texts fit their
// controls, siblings do not cover each other, children stay inside their
// parents). One test per window, named after it.

#include "core/VisteloNPics.h"
#include "screensaver/ScreenSaverAbout.h"
#include "screensaver/ScreenSaverConfig.h"
#include "screensaver/Show.h"
#include "tests/support/AccessKeyCheck.h"
#include "tests/support/FormLayoutCheck.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/ui/UiFixture.h"

#include <unistd.h>

#include <filesystem>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct TFormCase {
    const char* Name;
    std::function<std::unique_ptr<TCustomForm>()> Make;
};

void PrintTo(const TFormCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TFormCase Cases[] = {
    {"Settings", [] { return std::make_unique<TScreenSaverConfigForm>(nullptr); }},
    {"About", [] { return std::make_unique<TScreenSaverAboutForm>(nullptr); }},
};

class ScreenSaverForm : public UiTest, public ::testing::WithParamInterface<TFormCase> {
protected:
    // The settings are read from a registry of the test's own.
    const testenv::TScopedVariable registry_{
        "VISTELO_REGISTRY",
        (std::filesystem::temp_directory_path() / ("saver-layout-" + std::to_string(::getpid()) + ".reg")).string()};
};

TEST_P(ScreenSaverForm, FitsAndKeepsItsAccessKeysApart)
{
    std::unique_ptr<TCustomForm> form = GetParam().Make();
    const std::vector<std::string> faults = formlayout::FaultsOnEveryPage(form.get(), formlayout::StandardCheck());
    EXPECT_TRUE(faults.empty()) << GetParam().Name << ":\n" << formlayout::Lines(faults);
    const std::vector<std::string> keys = accesskeys::Faults(form.get());
    EXPECT_TRUE(keys.empty()) << GetParam().Name << " access keys:\n" << formlayout::Lines(keys);
    form->Hide();
    Turn();
}

INSTANTIATE_TEST_SUITE_P(FormLayout, ScreenSaverForm, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TFormCase>& info) { return std::string(info.param.Name); });

// The playback window of the screen saver's preview, a slide showing.
TEST_F(ScreenSaverForm, FormLayoutOfThePlaybackWindow)
{
    TVistelo show;
    Show::FillPlaceholderShow(show);
    Show::ForceScreenSaverSettings(show, true);
    show.Pause = 60000;
    TShowForm form(nullptr, true);
    form.InitVistelo(&show);
    formlayout::TLayoutCheck check = formlayout::StandardCheck();
    const std::vector<std::string> faults = formlayout::FaultsOnEveryPage(&form, check);
    EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
    form.Hide();
    Turn();
}

} // namespace
