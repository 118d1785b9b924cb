// The notification-area component: when its icon is shown, the tip, the
// animation on the main thread and what clicks do.

#include "wallpaper/KsTrayIcon.h"

#include <gtest/gtest.h>

#include "platform/graphics/Icon.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/support/IconFiles.h"
#include "wallpaper/IconList.h"

namespace {

// Same helper as in the icon list tests: a one-image icon whose Width() is `side`.
std::unique_ptr<TIcon> IconOfSide(int side)
{
    const std::vector<std::uint8_t> bytes = iconfiles::File({{side, 32, 0, 1, 2, 3}});
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(stream);
    icon->SetSize(side, side);
    return icon;
}

// Added() and the tray's Visible() follow whether an icon is set while the component is active.
// Setting nullptr removes the icon, and an icon set while inactive is added only on
// SetActive(true).
TEST(KsTrayIconTest, AnEmptyIconIsNeverShown)
{
    TKsTrayIcon tray(nullptr);
    EXPECT_FALSE(tray.Added());
    EXPECT_FALSE(tray.Tray().Visible());
    tray.SetIcon(IconOfSide(16).get());
    EXPECT_TRUE(tray.Added());
    EXPECT_TRUE(tray.Tray().Visible());
    tray.SetIcon(nullptr);
    EXPECT_FALSE(tray.Added());
    EXPECT_FALSE(tray.Tray().Visible());
    tray.SetActive(false);
    tray.SetIcon(IconOfSide(16).get());
    EXPECT_FALSE(tray.Added());
    tray.SetActive(true);
    EXPECT_TRUE(tray.Added());
}

TEST(KsTrayIconTest, TheTipIsTheHintBeforeTheBarCutTo63Characters)
{
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(IconOfSide(16).get());
    // The tip is the hint up to the first '|', cut to 63 characters: 70 x's become 63.
    tray.SetHint("Hintergrundbild|Wechselt das Bild");
    EXPECT_EQ(tray.Tray().Tip(), "Hintergrundbild");
    tray.SetHint(std::string(70, 'x') + "|long");
    EXPECT_EQ(tray.Tray().Tip(), std::string(63, 'x'));
}

TEST(KsTrayIconTest, TheAnimationStepsThroughTheListOnTheMainThread)
{
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(IconOfSide(16).get());
    // With no icon list, SetAnimated(true) is refused and Animated() stays false.
    tray.SetAnimated(true);
    EXPECT_FALSE(tray.Animated()) << "no icons to animate";

    TIconList icons;
    icons.Add(IconOfSide(8).get());
    icons.Add(IconOfSide(24).get());
    tray.SetIcons(&icons);
    tray.SetInterval(10);
    // The animation starts at the list's first entry, width 8, not at the plain icon.
    tray.SetAnimated(true);
    ASSERT_TRUE(tray.Animated());
    EXPECT_EQ(tray.ActiveIcon()->Width(), 8);

    // The timer steps the picture while messages are processed.
    const TIcon* first = tray.ActiveIcon();
    // Pumps messages for at most 200 turns of 5 ms each, until the timer has replaced the active
    // icon.
    for (int turn = 0; turn < 200 && tray.ActiveIcon() == first; ++turn) {
        Application->ProcessMessages();
        Sleep(5);
    }
    EXPECT_EQ(tray.ActiveIcon()->Width(), 24);
    // A step from the last entry wraps to index 0.
    tray.AnimationStep();
    EXPECT_EQ(tray.ActiveIcon()->Width(), 8) << "wraps to the first";

    // Clearing the list through Icons() ends the animation. The active icon falls back to the one
    // given to SetIcon, width 16.
    tray.Icons().Clear();
    EXPECT_FALSE(tray.Animated()) << "an emptied list ends the animation";
    EXPECT_EQ(tray.ActiveIcon()->Width(), 16);
}

TEST(KsTrayIconTest, ClicksOpenTheMenuOrFireTheEvents)
{
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->Caption = "Einstellungen";
    menu.Items().Add(item);
    int popups = 0, clicks = 0, doubles = 0, items = 0;
    menu.OnPopup = [&](TObject*) { ++popups; };
    item->OnClick = [&](TObject*) { ++items; };

    TKsTrayIcon tray(nullptr);
    tray.SetIcon(IconOfSide(16).get());
    tray.PopupMenu = &menu;
    tray.OnClick = [&](TObject*) { ++clicks; };
    tray.OnDblClick = [&](TObject*) { ++doubles; };

    // With a popup menu and AutoPopup, a context-menu request opens the menu, with the tray as
    // PopupComponent, and fires no click. With AutoPopup off, the same request becomes OnClick.
    tray.Tray().Activated(TTrayActivation::ContextMenu);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(menu.PopupComponent, &tray);
    menu.AutoPopup = false;
    tray.Tray().Activated(TTrayActivation::ContextMenu);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(clicks, 1) << "without the menu the request is a click";

    // A double click fires OnDblClick unless the menu has a Default item; that item's OnClick then
    // takes the double click instead.
    tray.Tray().Activated(TTrayActivation::DoubleClick);
    EXPECT_EQ(doubles, 1);
    item->Default = true;
    tray.Tray().Activated(TTrayActivation::DoubleClick);
    EXPECT_EQ(items, 1);
    EXPECT_EQ(doubles, 1) << "the default item takes the double click";

    tray.Enabled = false;
    // While disabled, a click fires nothing.
    tray.Tray().Activated(TTrayActivation::Click);
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

// An event as the test writes it: what, the button, the shift state as
// letters (S, A, C, L, R, M, D) and the position.
std::string Described(const char* what, const char* button, TShiftState shift, int x, int y)
{
    // Letters come out in this fixed order, whatever order the set was built in: Shift and Alt
    // with the middle button give "SAM".
    std::string keys;
    const std::pair<TShiftStateItem, char> letters[] = {{ssShift, 'S'}, {ssAlt, 'A'},    {ssCtrl, 'C'},  {ssLeft, 'L'},
                                                        {ssRight, 'R'}, {ssMiddle, 'M'}, {ssDouble, 'D'}};
    for (const auto& [item, letter] : letters)
        if (shift.Contains(item))
            keys += letter;
    return std::string(what) + " " + button + " " + keys + " " + std::to_string(x) + "," + std::to_string(y);
}

const char* ButtonName(TMouseButton button)
{
    // Any button other than left or right reads as "middle".
    return button == mbLeft ? "left" : button == mbRight ? "right" : "middle";
}

TEST(KsTrayIconTest, EachMouseMessageFiresItsEventWithButtonShiftStateAndPosition)
{
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(IconOfSide(16).get());
    std::vector<std::string> fired;
    tray.OnMouseDown = [&](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, &tray);
        fired.push_back(Described("down", ButtonName(button), shift, x, y));
    };
    tray.OnMouseUp = [&](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        fired.push_back(Described("up", ButtonName(button), shift, x, y));
    };
    tray.OnMouseMove = [&](TObject*, TShiftState shift, int x, int y) {
        fired.push_back(Described("move", "-", shift, x, y));
    };
    tray.OnClick = [&](TObject*) { fired.push_back("click"); };
    tray.OnDblClick = [&](TObject*) { fired.push_back("double"); };

    // The cases run in order on one tray, so whether a release clicks depends on the messages
    // before it, as the trailing notes say. The expected lists show the tray adding the button's
    // own letter, and D for a double click. A click comes before the matching up, and a double
    // click comes before its down. The position 30,7 passes through unchanged.
    const struct {
        UINT Message;
        TShiftState Keys;
        std::vector<std::string> Fired;
    } cases[] = {
        {WM_MOUSEMOVE, {ssShift}, {"move - S 30,7"}},
        {WM_LBUTTONDOWN, {ssCtrl}, {"down left CL 30,7"}},
        {WM_LBUTTONUP, {ssCtrl}, {"click", "up left CL 30,7"}},
        {WM_LBUTTONDBLCLK, {}, {"double", "down left D 30,7"}},
        {WM_LBUTTONUP, {}, {"up left L 30,7"}}, // the double click's release clicks nothing
        {WM_RBUTTONDOWN, {ssAlt}, {"down right AR 30,7"}},
        {WM_RBUTTONUP, {ssAlt}, {"click", "up right AR 30,7"}}, // no menu: a click
        {WM_RBUTTONDBLCLK, {}, {"down right D 30,7"}},
        {WM_MBUTTONDOWN, {ssShift, ssAlt}, {"down middle SAM 30,7"}},
        {WM_MBUTTONUP, {}, {"up middle M 30,7"}},
        {WM_MBUTTONDBLCLK, {}, {"down middle D 30,7"}},
        {WM_RBUTTONUP, {}, {"up right R 30,7"}}, // released without a press: no click
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        fired.clear();
        // The tray gets the message, the key state and the position as one report.
        tray.Tray().MouseReported({c.Message, c.Keys, {30, 7}});
        EXPECT_EQ(fired, c.Fired);
    }

    tray.Enabled = false;
    fired.clear();
    // After Enabled = false, even a plain left press fires nothing.
    tray.Tray().MouseReported({WM_LBUTTONDOWN, {}, {1, 1}});
    EXPECT_TRUE(fired.empty()) << "a disabled icon fires nothing";
}

TEST(KsTrayIconTest, ARightClickOpensThePopupMenuAtThePointer)
{
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->Caption = "&Beenden";
    menu.Items().Add(item);
    int popups = 0, clicks = 0;
    menu.OnPopup = [&](TObject*) { ++popups; };
    TKsTrayIcon tray(nullptr);
    tray.SetIcon(IconOfSide(16).get());
    tray.PopupMenu = &menu;
    tray.OnClick = [&](TObject*) { ++clicks; };
    // With a popup menu, a right press and release opens the menu and fires no click. The left
    // press and release that follow click and open nothing.
    tray.Tray().MouseReported({WM_RBUTTONDOWN, {}, {40, 3}});
    tray.Tray().MouseReported({WM_RBUTTONUP, {}, {40, 3}});
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(clicks, 0);
    tray.Tray().MouseReported({WM_LBUTTONDOWN, {}, {40, 3}});
    tray.Tray().MouseReported({WM_LBUTTONUP, {}, {40, 3}});
    EXPECT_EQ(popups, 1) << "the left button clicks";
    EXPECT_EQ(clicks, 1);
}

} // namespace
