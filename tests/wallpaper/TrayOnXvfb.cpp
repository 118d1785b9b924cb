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
#include "wallpaper/TrayHost.h"

namespace {

// Builds the test icon in memory. The bytes from iconfiles::File are written into a memory stream,
// and the position is set back to 0 so LoadFromStream reads from the start. The size is then fixed
// at 16 by 16. The docking test later looks for this picture on the screen as a colour near (0,
// 200, 0).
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
        // The skip comes before any server is started, so a machine without the tools runs no part
        // of the fixture.
        if (!trayhost::ToolsInstalled())
            GTEST_SKIP() << "Xvfb, trayer or xdotool is not installed";
        // A 320 by 200 screen, with 241 passed as the first display number.
        desktop_ = std::make_unique<trayhost::TDesktop>(320, 200, 241);
        ASSERT_TRUE(desktop_->Runs());
        // DISPLAY and QT_QPA_PLATFORM are held in members so they stay set for the whole test.
        // They are set before ui::EnsurePlatform, so the toolkit comes up over xcb on the private
        // server.
        display_ = std::make_unique<testenv::TScopedVariable>("DISPLAY", desktop_->Name());
        platform_ = std::make_unique<testenv::TScopedVariable>("QT_QPA_PLATFORM", "xcb");
        ui::EnsurePlatform();
    }

    // Turns the loop until the condition holds (at most a minute: a busy
    // machine docks and delivers slowly).
    bool Until(const std::function<bool()>& done)
    {
        // Each wait pumps the application's messages between looks, so docking and the icon's own
        // events go on in this thread while the test waits.
        return trayhost::WaitFor(done, std::chrono::seconds(60), [] { Application->ProcessMessages(); });
    }

    // Polls until the desktop reports a docked window with a nonzero Id, keeping the last place
    // seen. After the minute runs out the returned place still has Id 0, and the tests assert
    // against that.
    trayhost::TPlace DockedIcon()
    {
        trayhost::TPlace place;
        Until([&] { return (place = desktop_->DockedIcon()).Id != 0; });
        return place;
    }

    std::unique_ptr<trayhost::TDesktop> desktop_;
    std::unique_ptr<testenv::TScopedVariable> display_;
    std::unique_ptr<testenv::TScopedVariable> platform_;
};

TEST_F(TrayOnXvfb, TheIconDocksIntoAnAreaThatStartsLater)
{
    // Before StartArea the private server has no notification area, so Available is false and the
    // icon is kept without being in an area. The checks after StartArea show that it docks without
    // SetIcon being called again.
    EXPECT_FALSE(ui::TTrayIcon::Available());
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(GreenIcon().get());
    EXPECT_TRUE(tray.Added()) << "kept for an area";
    EXPECT_FALSE(tray.Tray().InNotificationArea());

    desktop_->StartArea();
    EXPECT_TRUE(ui::TTrayIcon::Available());
    EXPECT_TRUE(Until([&] { return tray.Tray().InNotificationArea(); }));
    const trayhost::TPlace icon = DockedIcon();
    ASSERT_NE(icon.Id, 0u) << "the icon is on the screen";

    // The icon's picture is on the screen inside the panel.
    EXPECT_TRUE(Until([&] {
        // Samples the pixel at the centre of the docked window: for a 24 by 24 window at (100, 0)
        // that is (112, 12). The check is retried because the picture may be painted after the
        // window is placed.
        return desktop_->ColourNear(icon.X + icon.Width / 2, icon.Y + icon.Height / 2, {0, 200, 0}, 16);
    }));
}

TEST_F(TrayOnXvfb, ThePointerAndButtonsOverTheIconReachItsEvents)
{
    desktop_->StartArea();
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(GreenIcon().get());
    const trayhost::TPlace icon = DockedIcon();
    ASSERT_NE(icon.Id, 0u);
    // Every pointer action below aims at this centre. xdotool moves the server's real pointer, so
    // the events reach the icon through X.
    const int x = icon.X + icon.Width / 2;
    const int y = icon.Y + icon.Height / 2;

    std::vector<std::string> fired;
    std::vector<TPoint> where;
    // Records each mouse event as a name, with "+shift" or "+double" appended from the shift
    // state, together with its coordinates, so whole sequences can be compared at once. The click
    // handlers push only a name, so where can be shorter than fired.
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
    // Waits until at least count events have arrived; the comparisons that follow check their
    // exact order.
    auto firedSoFar = [&](size_t count) { return Until([&] { return fired.size() >= count; }); };

    ASSERT_TRUE(desktop_->Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(firedSoFar(1));
    EXPECT_EQ(fired[0], "move");
    // OnMouseMove receives the screen point the pointer was moved to, not a point inside the icon.
    EXPECT_EQ(where[0], Point(x, y)) << "on the screen";

    fired.clear();
    where.clear();
    // One left click gives press, then OnClick, then release, in that order.
    ASSERT_TRUE(desktop_->Xdotool({"click", "1"}));
    ASSERT_TRUE(firedSoFar(3));
    EXPECT_EQ(fired, (std::vector<std::string>{"left down", "click", "left up"}));
    EXPECT_EQ(where[0], Point(x, y));

    fired.clear();
    // Long enough after that click for the next press to count anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // Two presses 60 ms apart. The first gives a plain click; the second raises OnDblClick before
    // its own press, which carries ssDouble, and gives no second OnClick. The 800 ms sleep before
    // keeps the earlier click from pairing with the first of these.
    ASSERT_TRUE(desktop_->Xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_TRUE(firedSoFar(6));
    EXPECT_EQ(
        fired,
        (std::vector<std::string>{"left down", "click", "left up", "double click", "left down+double", "left up"}));

    fired.clear();
    // Shift is held around the middle click, so both press and release carry ssShift, and no click
    // event is expected for that button.
    ASSERT_TRUE(desktop_->Xdotool({"keydown", "shift", "click", "2", "keyup", "shift"}));
    ASSERT_TRUE(firedSoFar(2));
    EXPECT_EQ(fired, (std::vector<std::string>{"middle down+shift", "middle up+shift"}));

    // The right button opens the menu at the pointer.
    TPopupMenu menu(nullptr);
    // The item is owned by the menu and added to its items, so the menu has something to show.
    auto* item = new TMenuItem(&menu);
    item->Caption = "&Beenden";
    menu.Items().Add(item);
    bool popped = false;
    menu.OnPopup = [&](TObject*) { popped = true; };
    tray.PopupMenu = &menu;
    fired.clear();
    // With PopupMenu set, the right click still reaches the down and up handlers, and OnPopup
    // firing shows that the menu was opened.
    ASSERT_TRUE(desktop_->Xdotool({"click", "3"}));
    ASSERT_TRUE(firedSoFar(2));
    EXPECT_EQ(fired, (std::vector<std::string>{"right down", "right up"})) << "the menu takes the click";
    EXPECT_TRUE(popped);
}

} // namespace
