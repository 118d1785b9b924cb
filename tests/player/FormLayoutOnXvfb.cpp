// The playback window on a real screen (a private Xvfb server with
// openbox): a slide shown in a window with the navigation bar below it,
// checked as the screen shows it and photographed.

#include "platform/graphics/Canvas.h"
#include "tests/player/ShowFixture.h"
#include "tests/support/FormShot.h"
#include "widgets/FileLbl.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using showtest::ShowFixture;

class PlaybackOnScreen : public ShowFixture { };

TEST_F(PlaybackOnScreen, FormLayoutWithASlide)
{
    formshot::Run("PlaybackOnScreen.FormLayoutWithASlide", "playback.png", 180, [&](const std::string& file) {
        // On the screen the show runs in real time, so its first slide is
        // drawn as the window comes up.
        ui::SetVirtualTimeForTests(false);
        rtl::ResetClock();
        TVistelo& show = NewShow(3, 60000);
        // A landscape: sky over a meadow.
        TBitmap landscape(320, 240, pf24bit);
        landscape.Canvas().Brush.Color = TColor(0xF0C080);
        landscape.Canvas().FillRect(Rect(0, 0, 320, 150));
        landscape.Canvas().Brush.Color = TColor(0x40A050);
        landscape.Canvas().FillRect(Rect(0, 150, 320, 240));
        const std::string picture = (fs::path(Setup::VisteloFilename).parent_path() / "Wiese.bmp").string();
        landscape.SaveToFile(picture);
        show.GetPicInfo(0)->FileName = picture;
        TShowForm& form = Start(true);
        formlayout::TLayoutCheck check = formlayout::StandardCheck();
        // The picture's file name and the bar's messages share one place;
        // one of them is empty at a time.
        check.AllowOverlap(form.FilenameLabel, form.MessageLabel);
        const std::vector<std::string> faults = formshot::ShowCheckAndShoot(&form, check, file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
    });
}

} // namespace
