// The notification-area icon in a real notification area on a private X
// server: it docks there (also into an area that starts later), and the
// pointer and buttons moved over it by the X server reach its events with
// their positions, buttons and keys.

#include "wallpaper/KsTrayIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Icon.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/support/IconFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "wallpaper/WallpaperScratch.h"

// Last: Xlib's macros clash with the names above.
#include "wallpaper/TrayHost.h"

namespace {

std::unique_ptr<TIcon> GreenIcon()
{
    const std::vector<std::uint8_t> bytes = iconfiles::File({{16, 32, 0, 0, 200, 0}});
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(stream);
    icon->SetSize(16, 16);
    return icon;
}

// The program's side of one test: the toolkit on the private server.
class TrayOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!trayhost::ToolsInstalled())
            GTEST_SKIP() << "Xvfb, trayer or xdotool is not installed";
        server_ = std::make_unique<xvfb::TPrivateServer>(320, 200, 241);
        ASSERT_NE(server_->Connection(), nullptr);
        display_ = std::make_unique<testenv::TScopedVariable>("DISPLAY", server_->Name());
        platform_ = std::make_unique<testenv::TScopedVariable>("QT_QPA_PLATFORM", "xcb");
        ui::EnsurePlatform();
    }

    // Turns the loop until the condition holds (at most 10 s).
    bool Until(const std::function<bool()>& done)
    {
        return trayhost::WaitFor(done, std::chrono::seconds(10), [] { Application->ProcessMessages(); });
    }

    trayhost::TPlace DockedIcon()
    {
        trayhost::TPlace place;
        Until([&] { return (place = trayhost::DockedIcon(server_->Connection())).Id != 0; });
        return place;
    }

    std::unique_ptr<xvfb::TPrivateServer> server_;
    std::unique_ptr<testenv::TScopedVariable> display_;
    std::unique_ptr<testenv::TScopedVariable> platform_;
};

TEST_F(TrayOnXvfb, TheIconDocksIntoAnAreaThatStartsLater)
{
    EXPECT_FALSE(ui::TTrayIcon::Available());
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(GreenIcon().get());
    EXPECT_TRUE(tray.Added()) << "kept for an area";
    EXPECT_FALSE(tray.Tray().InNotificationArea());

    const trayhost::TTrayPanel panel(*server_);
    EXPECT_TRUE(ui::TTrayIcon::Available());
    EXPECT_TRUE(Until([&] { return tray.Tray().InNotificationArea(); }));
    const trayhost::TPlace icon = DockedIcon();
    ASSERT_NE(icon.Id, 0u) << "the icon is on the screen";

    // The icon's picture is on the screen inside the panel.
    xvfb::TScreenshot shot;
    ASSERT_TRUE(Until([&] {
        return server_->Grab(shot) &&
            xvfb::NearColour(shot.At(icon.X + icon.Width / 2, icon.Y + icon.Height / 2), {0, 200, 0}, 16);
    }));
}

TEST_F(TrayOnXvfb, ThePointerAndButtonsOverTheIconReachItsEvents)
{
    const trayhost::TTrayPanel panel(*server_);
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(GreenIcon().get());
    const trayhost::TPlace icon = DockedIcon();
    ASSERT_NE(icon.Id, 0u);
    const int x = icon.X + icon.Width / 2;
    const int y = icon.Y + icon.Height / 2;

    std::vector<std::string> fired;
    std::vector<TPoint> where;
    auto record = [&](std::string what, TShiftState shift, int atX, int atY) {
        if (shift.Contains(ssShift))
            what += "+shift";
        if (shift.Contains(ssDouble))
            what += "+double";
        fired.push_back(what);
        where.push_back({atX, atY});
    };
    tray.OnMouseMove = [&](TObject*, TShiftState shift, int atX, int atY) { record("move", shift, atX, atY); };
    tray.OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int atX, int atY) {
        record(button == mbLeft ? "left down" : button == mbRight ? "right down" : "middle down", shift, atX, atY);
    };
    tray.OnMouseUp = [&](TObject*, TMouseButton button, TShiftState shift, int atX, int atY) {
        record(button == mbLeft ? "left up" : button == mbRight ? "right up" : "middle up", shift, atX, atY);
    };
    tray.OnClick = [&](TObject*) { fired.push_back("click"); };
    tray.OnDblClick = [&](TObject*) { fired.push_back("double click"); };
    auto firedSoFar = [&](size_t count) { return Until([&] { return fired.size() >= count; }); };

    ASSERT_TRUE(trayhost::Xdotool(*server_, {"mousemove", std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(firedSoFar(1));
    EXPECT_EQ(fired[0], "move");
    EXPECT_EQ(where[0], Point(x, y)) << "on the screen";

    fired.clear();
    where.clear();
    ASSERT_TRUE(trayhost::Xdotool(*server_, {"click", "1"}));
    ASSERT_TRUE(firedSoFar(3));
    EXPECT_EQ(fired, (std::vector<std::string>{"left down", "click", "left up"}));
    EXPECT_EQ(where[0], Point(x, y));

    fired.clear();
    // Long enough after that click for the next press to count anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(trayhost::Xdotool(*server_, {"click", "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_TRUE(firedSoFar(6));
    EXPECT_EQ(
        fired,
        (std::vector<std::string>{"left down", "click", "left up", "double click", "left down+double", "left up"}));

    fired.clear();
    ASSERT_TRUE(trayhost::Xdotool(*server_, {"keydown", "shift", "click", "2", "keyup", "shift"}));
    ASSERT_TRUE(firedSoFar(2));
    EXPECT_EQ(fired, (std::vector<std::string>{"middle down+shift", "middle up+shift"}));

    // The right button opens the menu at the pointer.
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->Caption = "&Beenden";
    menu.Items().Add(item);
    bool popped = false;
    menu.OnPopup = [&](TObject*) { popped = true; };
    tray.PopupMenu = &menu;
    fired.clear();
    ASSERT_TRUE(trayhost::Xdotool(*server_, {"click", "3"}));
    ASSERT_TRUE(firedSoFar(2));
    EXPECT_EQ(fired, (std::vector<std::string>{"right down", "right up"})) << "the menu takes the click";
    EXPECT_TRUE(popped);
}

// The real program on a desktop as a user has it.
class WallpaperProgramOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!trayhost::ToolsInstalled())
            GTEST_SKIP() << "Xvfb, trayer or xdotool is not installed";
        server_ = std::make_unique<xvfb::TPrivateServer>(400, 300, 251);
        ASSERT_NE(server_->Connection(), nullptr);
    }

    std::unique_ptr<xvfb::TChildProcess> Start(const std::vector<std::string>& args = {})
    {
        std::vector<std::string> command{WALLPAPER_PROGRAM};
        command.insert(command.end(), args.begin(), args.end());
        std::vector<std::string> env = server_->ClientEnv();
        for (const std::string& e :
             {"XDG_RUNTIME_DIR=" + scratch_.File(""), "XDG_CONFIG_HOME=" + scratch_.File("config"),
              "XDG_DATA_HOME=" + scratch_.File("data"), std::string("ASAN_OPTIONS=detect_leaks=0")})
            env.push_back(e);
        return std::make_unique<xvfb::TChildProcess>(command, env);
    }

    Window WaitForWindow(const std::string& title, std::chrono::seconds limit)
    {
        Window window = 0;
        trayhost::WaitFor([&] { return (window = trayhost::WindowTitled(server_->Connection(), title)) != 0; }, limit);
        return window;
    }

    bool Ends(xvfb::TChildProcess& program)
    {
        return trayhost::WaitFor([&] { return !program.Running(); }, std::chrono::seconds(30)) &&
            program.ExitedCleanly();
    }

    TWallpaperScratch scratch_;
    std::unique_ptr<xvfb::TPrivateServer> server_;
};

TEST_F(WallpaperProgramOnXvfb, WithoutAnAreaItSaysSoOnceAndTheIconComesWithTheArea)
{
    const auto program = Start();
    const Window notice = WaitForWindow("Wallpaper-Vistelo", std::chrono::seconds(40));
    ASSERT_NE(notice, 0u) << "the user is told";
    ASSERT_TRUE(program->Running());

    const trayhost::TTrayPanel panel(*server_);
    trayhost::TPlace icon;
    EXPECT_TRUE(trayhost::WaitFor([&] { return (icon = trayhost::DockedIcon(server_->Connection())).Id != 0; },
                                  std::chrono::seconds(20)))
        << "the icon appears in the area started later";

    ASSERT_TRUE(trayhost::PressKey(*server_, notice, "Return"));
    EXPECT_TRUE(
        trayhost::WaitFor([&] { return trayhost::WindowTitled(server_->Connection(), "Wallpaper-Vistelo") == 0; },
                          std::chrono::seconds(20)))
        << "OK closes the notice";
    EXPECT_TRUE(program->Running());
    ::kill(program->Id(), SIGTERM);
    EXPECT_TRUE(Ends(*program));
}

TEST_F(WallpaperProgramOnXvfb, ItsMenuOpensOnTheIconAndQuitsTheProgram)
{
    const trayhost::TTrayPanel panel(*server_);
    const auto program = Start();
    trayhost::TPlace icon;
    ASSERT_TRUE(trayhost::WaitFor([&] { return (icon = trayhost::DockedIcon(server_->Connection())).Id != 0; },
                                  std::chrono::seconds(40)));
    const size_t windows = server_->ShownWindows().size();
    ASSERT_TRUE(trayhost::Xdotool(*server_,
                                  {"mousemove", std::to_string(icon.X + icon.Width / 2),
                                   std::to_string(icon.Y + icon.Height / 2), "click", "3"}));
    ASSERT_TRUE(trayhost::WaitFor([&] { return server_->ShownWindows().size() > windows; }, std::chrono::seconds(20)))
        << "the menu shows";
    EXPECT_EQ(WaitForWindow("Wallpaper-Vistelo", std::chrono::seconds(1)), 0u) << "no notice with an area";
    ASSERT_TRUE(trayhost::Xdotool(*server_, {"key", "b"})); // "&Beenden"
    EXPECT_TRUE(Ends(*program));
    EXPECT_NE(scratch_.IniText().find("[Wallpaper-Vistelo]"), std::string::npos) << "the settings were saved";
}

TEST_F(WallpaperProgramOnXvfb, ASecondStartSaysTheProgramRunsAndEnds)
{
    const trayhost::TTrayPanel panel(*server_);
    const auto first = Start();
    ASSERT_TRUE(trayhost::WaitFor([&] { return trayhost::DockedIcon(server_->Connection()).Id != 0; },
                                  std::chrono::seconds(40)));
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"/C"}}) {
        const auto second = Start(args);
        const Window message = WaitForWindow("Wallpaper-Vistelo", std::chrono::seconds(40));
        ASSERT_NE(message, 0u) << "the second start says something";
        EXPECT_TRUE(second->Running()) << "until the user has read it";
        ASSERT_TRUE(trayhost::PressKey(*server_, message, "Return"));
        EXPECT_TRUE(Ends(*second));
        EXPECT_TRUE(first->Running());
    }
}

} // namespace
