// The screen saver's settings on a real screen (a private Xvfb server with
// openbox), checked as the screen shows them and photographed.

#include "screensaver/ScreenSaverConfig.h"
#include "tests/support/FormShot.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/ui/UiFixture.h"

#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

namespace {

class ScreenSaverOnScreen : public UiTest {
protected:
    // The settings are read from a registry of the test's own.
    const testenv::TScopedVariable registry_{
        "VISTELO_REGISTRY",
        (std::filesystem::temp_directory_path() / ("saver-layout-" + std::to_string(::getpid()) + ".reg")).string()};
};

TEST_F(ScreenSaverOnScreen, FormLayoutOfTheSettings)
{
    formshot::Run("ScreenSaverOnScreen.FormLayoutOfTheSettings", "screensaver-settings.png", 186,
                  [&](const std::string& file) {
                      auto settings = std::make_unique<TScreenSaverConfigForm>(nullptr);
                      const std::vector<std::string> faults = formshot::ShowCheckAndShoot(
                          settings.get(), formlayout::StandardCheck(), file);
                      EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
                      settings->Hide();
                  });
}

} // namespace
