/*
 * Tests the tray icon and the shell-call layer over it. A headless TTrayIcon shows only while it
 * holds a non-empty icon. Each activation becomes a pair of mouse messages at the pointer, and a
 * context-menu request opens its PopupMenu. Shell_NotifyIcon keeps one icon per window and number,
 * and posts mouse messages to that window's callback message. The fixture gives each test a hidden
 * window that records those callbacks in received; Turn lets them arrive, and TearDown removes
 * numbers 0 and 1 before freeing the window.
 */
#include "UiFixture.h"

#include <vector>

#include "platform/graphics/Icon.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/HiddenWindows.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TrayIcon.h"

namespace {

// The callback message every Data() record names; the hidden window records only messages with
// this number.
constexpr UINT TrayMessage = 0xB054;

// An 8 x 8 one-bit icon: left half background, right half green.
std::unique_ptr<TIcon> SmallIcon()
{
    // Trace: 6 + 16 = 22 bytes precede the image, which takes 40 + 8 + 32 + 32 = 112 bytes, so the
    // buffer holds 134 bytes, all zero at first.
    const size_t image = 6 + 16;
    const size_t size = 40 + 8 + 8 * 4 + 8 * 4;
    std::vector<std::uint8_t> b(image + size, 0);
    // Stores v little-endian in bytes at to at + bytes - 1; for example, put(6 + 8, 112, 4) writes
    // 112, 0, 0, 0.
    auto put = [&b](size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(2, 1, 2);
    put(4, 1, 2);
    b[6] = b[7] = 8;
    put(6 + 4, 1, 2);
    put(6 + 6, 1, 2);
    // These record the image's byte count (112) and its offset (22), which must match the layout
    // below for LoadFromStream to find the image.
    put(6 + 8, static_cast<std::uint32_t>(size), 4);
    put(6 + 12, static_cast<std::uint32_t>(image), 4);
    put(image, 40, 4);
    put(image + 4, 8, 4);
    put(image + 8, 16, 4);
    put(image + 12, 1, 2);
    put(image + 14, 1, 2);
    put(image + 44, 0x0000FF00, 4);
    // Each row takes 4 bytes: the rows from image + 48 to 79 get 0x0F and those from image + 80 to
    // 111 get 0xF0.
    for (int row = 0; row < 8; ++row) {
        b[image + 48 + 4 * row] = 0x0F;
        b[image + 80 + 4 * row] = 0xF0;
    }
    TMemoryStream stream;
    stream.WriteBuffer(b.data(), static_cast<std::int64_t>(b.size()));
    // Rewinds, because the write leaves the position at the end and the load reads from where the
    // stream stands.
    stream.SetPosition(0);
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(stream);
    return icon;
}

class TrayIconTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Records wParam as the icon number and lParam as the mouse message, in arrival order, so
        // tests can compare what the shell layer posted.
        window = ui::AllocateHWnd([this](TMessage& msg) {
            if (msg.Msg == TrayMessage)
                received.push_back({static_cast<UINT>(msg.WParam), static_cast<UINT>(msg.LParam)});
        });
    }
    void TearDown() override
    {
        // Deletes both numbers the tests use, before the window goes, so no icon is left naming a
        // freed window. A delete of an absent number only returns false.
        ui::Shell_NotifyIcon(NIM_DELETE, Data(0));
        ui::Shell_NotifyIcon(NIM_DELETE, Data(1));
        ui::DeallocateHWnd(window);
        UiTest::TearDown();
    }

    // The default flags name the message, icon and tip, so an add is complete. Tests pass fewer
    // flags to check that a modify changes only the named members.
    NOTIFYICONDATA Data(UINT id, UINT flags = NIF_MESSAGE | NIF_ICON | NIF_TIP)
    {
        NOTIFYICONDATA data;
        data.hWnd = window;
        data.uID = id;
        data.uFlags = flags;
        data.uCallbackMessage = TrayMessage;
        data.hIcon = icon.get();
        data.szTip = "Ostrelind WallPaper-Vistelo";
        return data;
    }

    std::unique_ptr<TIcon> icon = SmallIcon();
    HWND window = nullptr;
    std::vector<std::pair<UINT, UINT>> received; // (id, mouse message)
};

TEST_F(TrayIconTest, HeadlessThereIsNoTrayButTheIconIsKeptForOne)
{
    EXPECT_FALSE(ui::TTrayIcon::Available());
    ui::TTrayIcon tray;
    EXPECT_FALSE(tray.Show()) << "no image, nothing to show";
    EXPECT_FALSE(tray.Visible());
    tray.SetIcon(icon.get());
    EXPECT_TRUE(tray.Show());
    EXPECT_TRUE(tray.Visible());
    TIcon empty;
    tray.SetIcon(&empty);
    EXPECT_FALSE(tray.HasIcon());
    EXPECT_FALSE(tray.Visible());
}

TEST_F(TrayIconTest, EachActivationOfTheDesktopIsTheMouseMessagesOfItsClick)
{
    ui::TTrayIcon tray;
    std::vector<UINT> fired;
    std::vector<TPoint> where;
    tray.OnMouse = [&](const TTrayMouse& mouse) {
        fired.push_back(mouse.Message);
        where.push_back(mouse.Pos);
    };
    // A known pointer position, so every reported Pos can be checked against 37, 21.
    ASSERT_TRUE(ui::SetCursorPos(37, 21));
    tray.Activated(TTrayActivation::Click);
    tray.Activated(TTrayActivation::DoubleClick);
    tray.Activated(TTrayActivation::MiddleClick);
    tray.Activated(TTrayActivation::ContextMenu);
    // A double click gives the double-click message and then an up, with no second down.
    EXPECT_EQ(fired,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MBUTTONDOWN,
                                 WM_MBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}));
    for (const TPoint& at : where)
        EXPECT_EQ(at, Point(37, 21)) << "at the pointer";
}

TEST_F(TrayIconTest, TheContextMenuRequestOpensThePopupMenuWithoutAHandler)
{
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->Caption = "&Beenden";
    menu.Items().Add(item);
    bool popped = false;
    menu.OnPopup = [&](TObject*) { popped = true; };
    ui::TTrayIcon tray;
    tray.PopupMenu = &menu;
    // No OnMouse is set, so the tray itself must open the menu.
    tray.Activated(TTrayActivation::ContextMenu);
    EXPECT_TRUE(popped);
}

TEST_F(TrayIconTest, ShellCallPostsTheMouseMessagesAProgramExpects)
{
    ASSERT_TRUE(ui::Shell_NotifyIcon(NIM_ADD, Data(1)));
    ui::TTrayIcon* tray = ui::NotifyIconOf(window, 1);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->Tip(), "Ostrelind WallPaper-Vistelo");
    EXPECT_TRUE(tray->Visible());
    const struct {
        TTrayActivation reason;
        std::vector<UINT> messages;
    } cases[] = {
        {TTrayActivation::Click, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {TTrayActivation::DoubleClick, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {TTrayActivation::MiddleClick, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
        {TTrayActivation::ContextMenu, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
    };
    for (const auto& c : cases) {
        received.clear();
        tray->Activated(c.reason);
        // The messages are posted, not sent, so received stays empty until the loop dispatches
        // them.
        Turn();
        ASSERT_EQ(received.size(), c.messages.size());
        for (size_t i = 0; i < received.size(); ++i) {
            EXPECT_EQ(received[i].first, 1u);
            EXPECT_EQ(received[i].second, c.messages[i]);
        }
    }
    // Where the buttons come through, every message does, moves too.
    received.clear();
    for (UINT message : {WM_MOUSEMOVE, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK})
        tray->MouseReported({message, {}, {5, 6}});
    Turn();
    EXPECT_EQ(received,
              (std::vector<std::pair<UINT, UINT>>{{1, WM_MOUSEMOVE}, {1, WM_RBUTTONDBLCLK}, {1, WM_MBUTTONDBLCLK}}));
}

TEST_F(TrayIconTest, ShellCallKeepsOneIconPerWindowAndNumber)
{
    NOTIFYICONDATA noImage = Data(0);
    noImage.hIcon = nullptr;
    // An add fails whether hIcon is null or NIF_ICON is missing from the flags.
    EXPECT_FALSE(ui::Shell_NotifyIcon(NIM_ADD, noImage));
    EXPECT_FALSE(ui::Shell_NotifyIcon(NIM_ADD, Data(0, NIF_MESSAGE | NIF_TIP))) << "an add without an image";
    EXPECT_FALSE(ui::Shell_NotifyIcon(NIM_MODIFY, Data(0)));
    EXPECT_FALSE(ui::Shell_NotifyIcon(NIM_DELETE, Data(0)));
    EXPECT_EQ(ui::NotifyIconOf(window, 0), nullptr);

    ASSERT_TRUE(ui::Shell_NotifyIcon(NIM_ADD, Data(0)));
    EXPECT_FALSE(ui::Shell_NotifyIcon(NIM_ADD, Data(0))) << "the icon exists";
    ASSERT_TRUE(ui::Shell_NotifyIcon(NIM_ADD, Data(1)));

    NOTIFYICONDATA tipOnly = Data(0, NIF_TIP);
    tipOnly.szTip = "neu";
    tipOnly.hIcon = nullptr;
    // With only NIF_TIP named, the null hIcon is ignored and only the tip changes.
    EXPECT_TRUE(ui::Shell_NotifyIcon(NIM_MODIFY, tipOnly));
    EXPECT_EQ(ui::NotifyIconOf(window, 0)->Tip(), "neu");
    EXPECT_TRUE(ui::NotifyIconOf(window, 0)->HasIcon()) << "members not named in the flags stay";
    EXPECT_EQ(ui::NotifyIconOf(window, 1)->Tip(), "Ostrelind WallPaper-Vistelo");

    EXPECT_TRUE(ui::Shell_NotifyIcon(NIM_DELETE, Data(0)));
    EXPECT_EQ(ui::NotifyIconOf(window, 0), nullptr);
    EXPECT_NE(ui::NotifyIconOf(window, 1), nullptr);
}

} // namespace
