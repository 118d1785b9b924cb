// The wallpaper program's options on a real screen (a private Xvfb server
// with openbox), checked as the screen shows them and photographed.

#include "tests/support/FormShot.h"
#include "tests/ui/UiFixture.h"
#include "wallpaper/WallpaperOptionsUnit.h"
#include "wallpaper/WallpaperScratch.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class WallpaperOnScreen : public UiTest {
protected:
    TWallpaperScratch scratch_;
};

TEST_F(WallpaperOnScreen, FormLayoutOfTheOptions)
{
    formshot::Run("WallpaperOnScreen.FormLayoutOfTheOptions", "wallpaper-options.png", 183,
                  [&](const std::string& file) {
                      auto options = std::make_unique<TOptionsForm>(nullptr);
                      const std::vector<std::string> faults = formshot::ShowCheckAndShoot(
                          options.get(), formlayout::StandardCheck(), file);
                      EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
                      options->Hide();
                  });
}

} // namespace
