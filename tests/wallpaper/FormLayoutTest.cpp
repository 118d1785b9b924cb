// Every window of the wallpaper program laid out as the toolkit draws it:
// its options (on each tab), the About box, the password question and the
// notice, checked by the layout check (texts fit their controls, siblings do
// not cover each other, children stay inside their parents). One test per
// window, named after it.

#include "tests/support/AccessKeyCheck.h"
#include "tests/support/FormLayoutCheck.h"
#include "tests/ui/UiFixture.h"
#include "wallpaper/PasswordDlgUnit.h"
#include "wallpaper/TrayNotice.h"
#include "wallpaper/WallPaperAboutForm.h"
#include "wallpaper/WallPaperUnit.h"
#include "wallpaper/WallpaperOptionsUnit.h"
#include "wallpaper/WallpaperScratch.h"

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

template <class F> std::function<std::unique_ptr<TCustomForm>()> Plain()
{
    return [] { return std::make_unique<F>(nullptr); };
}

const TFormCase Cases[] = {
    {"Options", Plain<TOptionsForm>()},
    {"About", Plain<TWallPaperAbout>()},
    {"Password", Plain<TPasswordDlg>()},
    {"Notice",
     [] {
         // Its longest text: no show chosen, no notification area.
         return std::make_unique<TTrayNotice>(nullptr, TrayNotice::NoAreaText(TrayNotice::TChange::NoShow, 4194304));
     }},
};

class WallpaperForm : public UiTest, public ::testing::WithParamInterface<TFormCase> {
protected:
    TWallpaperScratch scratch_;
};

TEST_P(WallpaperForm, FitsAndKeepsItsAccessKeysApart)
{
    std::unique_ptr<TCustomForm> form = GetParam().Make();
    const std::vector<std::string> faults = formlayout::FaultsOnEveryPage(form.get(), formlayout::StandardCheck());
    EXPECT_TRUE(faults.empty()) << GetParam().Name << ":\n" << formlayout::Lines(faults);
    const std::vector<std::string> keys = accesskeys::Faults(form.get());
    EXPECT_TRUE(keys.empty()) << GetParam().Name << " access keys:\n" << formlayout::Lines(keys);
    form->Hide();
    Turn();
}

// The menu of the icon in the notification area, the program's only other
// window: every entry has a letter of its own.
TEST_F(WallpaperForm, AccessKeysOfTheTrayMenu)
{
    TWallPaperForm form(nullptr, false);
    const std::vector<std::string> faults = accesskeys::MenuFaults(&form);
    EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
    EXPECT_GE(form.PopupMenu1->Items().Count(), 6) << "the menu was built";
}

INSTANTIATE_TEST_SUITE_P(FormLayout, WallpaperForm, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TFormCase>& info) { return std::string(info.param.Name); });

} // namespace
