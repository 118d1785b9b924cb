// The editor's main windows on a real screen (a private Xvfb server with
// openbox): the main window with pictures in its list, the catalog and the
// show-list manager, each checked as the screen shows it and photographed.

#include "catalog/CatalogUnit.h"
#include "editor/app/Config.h"
#include "editor/app/VisteloManager.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "tests/editor/LookingCatalogHost.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/support/FormShot.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class EditorOnScreen : public MainWindowFixture {
protected:
    // A few pictures of the holiday kind, in colours a reader tells apart.
    std::vector<std::string> Pictures()
    {
        fs::create_directories(Scratch.Path("Urlaub"));
        std::vector<std::string> files;
        const struct {
            const char* Name;
            TColor Sky, Ground;
        } pictures[] = {{"Strand.jpg", TColor(0xE0B060), TColor(0x60C0F0)},
                        {"Berge.jpg", TColor(0xF0C080), TColor(0x407040)},
                        {"Abend.jpg", TColor(0x6040C0), TColor(0x204060)},
                        {"Wiese.jpg", TColor(0xF0D0A0), TColor(0x40B060)}};
        for (const auto& picture : pictures) {
            TBitmap bitmap(160, 120, pf24bit);
            bitmap.Canvas().Brush.Color = picture.Sky;
            bitmap.Canvas().FillRect({0, 0, 160, 70});
            bitmap.Canvas().Brush.Color = picture.Ground;
            bitmap.Canvas().FillRect({0, 70, 160, 120});
            TJPEGImage jpeg;
            jpeg.Assign(&bitmap);
            files.push_back(Scratch.Path(std::string("Urlaub/") + picture.Name));
            jpeg.SaveToFile(files.back());
        }
        return files;
    }
};

TEST_F(EditorOnScreen, FormLayoutOfTheMainWindow)
{
    formshot::Run("EditorOnScreen.FormLayoutOfTheMainWindow", "editor.png", 171, [&](const std::string& file) {
        Form->AddPictures(Pictures());
        Form->PicListBox->SetItemIndex(0);
        Form->PicListBoxClick(nullptr);
        const std::vector<std::string> faults = formshot::ShowCheckAndShoot(Form, formlayout::StandardCheck(), file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
    });
}

TEST_F(EditorOnScreen, FormLayoutOfTheCatalog)
{
    formshot::Run("EditorOnScreen.FormLayoutOfTheCatalog", "catalog.png", 174, [&](const std::string& file) {
        Form->AddPictures(Pictures());
        TLookingHost host;
        auto catalog = std::make_unique<TCatalogForm>(nullptr, host);
        const std::vector<std::string> faults =
            formshot::ShowCheckAndShoot(catalog.get(), formlayout::StandardCheck(), file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
        catalog->Hide();
    });
}

TEST_F(EditorOnScreen, FormLayoutOfTheShowListManager)
{
    formshot::Run("EditorOnScreen.FormLayoutOfTheShowListManager", "showlists.png", 177, [&](const std::string& file) {
        auto manager = std::make_unique<TVisteloManagerForm>(nullptr);
        const std::vector<std::string> faults =
            formshot::ShowCheckAndShoot(manager.get(), formlayout::StandardCheck(), file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
        manager->Hide();
    });
}

} // namespace
