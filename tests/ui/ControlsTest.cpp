// Layout of controls: alignment in the platform's order, anchors, and the
// edge of panels.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/ExtCtrls.h"

namespace {

// Adds nothing to UiTest; every test of this fixture builds its own form with NewForm.
class AlignTest : public UiTest { };

// One aligned child: the alignment it gets, the size it is designed with, and the rectangle it
// must end with; name labels a failing check.
struct AlignCase {
    const char* name;
    TAlign align;
    int width, height; // designed size
    TRect expected;
};

// The top panel, 10 high, takes rows 0 to 10 and the bottom panel, 20 high, rows 80 to 100. The
// left panel (30 wide) and the right panel (40 wide) share rows 10 to 80, and the client panel
// keeps (30,10,160,80). The designed width of the top, bottom and client panels and the height of
// the left, right and client panels play no part.
TEST_F(AlignTest, ChildrenTakeTheirEdgesInTheOrderTopBottomLeftRightClient)
{
    TForm* form = NewForm(200, 100);
    // Created in an order that differs from the order they are placed in.
    const AlignCase cases[] = {
        {"client", alClient, 5, 5, {30, 10, 160, 80}}, {"right", alRight, 40, 5, {160, 10, 200, 80}},
        {"left", alLeft, 30, 5, {0, 10, 30, 80}},      {"bottom", alBottom, 5, 20, {0, 80, 200, 100}},
        {"top", alTop, 5, 10, {0, 0, 200, 10}},
    };
    std::vector<TPanel*> panels;
    for (const AlignCase& c : cases) {
        auto* p = new TPanel(form);
        p->SetBounds(0, 0, c.width, c.height);
        p->SetParent(form);
        p->SetAlign(c.align);
        panels.push_back(p);
    }
    // panels and cases share their indices, so each result is checked against the case that made
    // it and labelled with its name.
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(panels[i]->BoundsRect(), cases[i].expected) << cases[i].name;

    // A resized parent realigns; a hidden child gives its room away.
    form->SetBounds(form->Left(), form->Top(), 300, 200);
    // At 300 by 200 the right panel starts at 260 and the bottom panel at 180, so the client panel
    // widens to (30,10,260,180) while the edge panels keep their thickness.
    EXPECT_EQ(panels[0]->BoundsRect(), Rect(30, 10, 260, 180));
    // panels[3] is the bottom panel; once it is hidden its 20 rows go to the client panel, whose
    // bottom moves from 180 to 200.
    panels[3]->SetVisible(false);
    EXPECT_EQ(panels[0]->BoundsRect(), Rect(30, 10, 260, 200));
}

// Among controls of one alignment, the order comes from their designed positions, not from the
// order they were created in: upper (top 5) goes above lower (top 50) although it was created
// later, and outer (top 90) keeps the bottom edge with inner (top 60) above it.
TEST_F(AlignTest, ControlsOfTheSameAlignmentKeepTheirDesignedOrder)
{
    TForm* form = NewForm(100, 100);
    auto make = [&](TAlign align, int top) {
        auto* p = new TPanel(form);
        p->SetBounds(0, top, 20, 20);
        p->SetParent(form);
        p->SetAlign(align);
        return p;
    };
    // As when a form is built: the controls are aligned together at the end.
    form->DisableAlign();
    TPanel* lower = make(alTop, 50);
    TPanel* upper = make(alTop, 5);
    TPanel* outer = make(alBottom, 90);
    TPanel* inner = make(alBottom, 60);
    form->EnableAlign();
    // upper takes rows 0 to 20 and lower 20 to 40; outer takes 80 to 100 and inner 60 to 80 just
    // above it.
    EXPECT_EQ(upper->Top(), 0);
    EXPECT_EQ(lower->Top(), 20);
    EXPECT_EQ(outer->Top(), 80);
    EXPECT_EQ(inner->Top(), 60);
}

// The form grows by 60 in width and 20 in height. An anchor to the right or bottom keeps that
// edge's distance, so right moves from (10,10) to (70,30), and stretch, anchored on all four
// sides, grows from 50 by 30 to 110 by 50.
TEST_F(AlignTest, AnchorsFollowTheParentsEdges)
{
    TForm* form = NewForm(200, 100);
    auto make = [&](TAnchors anchors) {
        auto* p = new TPanel(form);
        p->SetBounds(10, 10, 50, 30);
        p->SetParent(form);
        p->SetAnchors(anchors);
        return p;
    };
    TPanel* fixed = make({akLeft, akTop});
    TPanel* right = make({akRight, akBottom});
    TPanel* stretch = make({akLeft, akTop, akRight, akBottom});
    form->SetBounds(form->Left(), form->Top(), 260, 120);
    // Bounds takes left, top, width and height; Rect takes right and bottom instead.
    EXPECT_EQ(fixed->BoundsRect(), Bounds(10, 10, 50, 30));
    EXPECT_EQ(right->BoundsRect(), Bounds(70, 30, 50, 30));
    EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 10, 110, 50));
}

// The outer bevel (2), the border (3) and the inner bevel (2) inset each side by 7, so the client
// child of a 100 by 60 panel gets (7,7,93,53).
TEST_F(AlignTest, PanelChildrenAlignInsideBorderAndBevels)
{
    TForm* form = NewForm(200, 100);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 60);
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    panel->SetBorderWidth(3);
    // The form owns the child, but the panel is its parent, and alignment follows the parent.
    auto* child = new TPanel(form);
    child->SetParent(panel);
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), Rect(7, 7, 93, 53));
}

TEST_F(AlignTest, DisabledAlignmentWaitsForEnableAlign)
{
    TForm* form = NewForm(200, 100);
    form->DisableAlign();
    auto* p = new TPanel(form);
    p->SetParent(form);
    p->SetAlign(alClient);
    // Rect(0,0,200,100) is the whole 200 by 100 form. While alignment is disabled, alClient must
    // not place the child there yet.
    EXPECT_NE(p->BoundsRect(), Rect(0, 0, 200, 100));
    form->EnableAlign();
    EXPECT_EQ(p->BoundsRect(), Rect(0, 0, 200, 100));
}

// Deleting a parent frees its children even when another component owns them, and the owner no
// longer finds them by name afterwards.
TEST_F(AlignTest, ParentFreesItsChildrenAndOwnerForgetsThem)
{
    TForm* form = NewForm();
    auto* outer = new TPanel(form);
    outer->SetParent(form);
    auto* inner = new TPanel(form);
    inner->SetParent(outer);
    inner->SetName("Inner");
    form->Show();
    Turn();
    delete outer;
    EXPECT_EQ(form->FindComponent("Inner"), nullptr);
    // outer was the form's only control, so none are left.
    EXPECT_EQ(form->ControlCount(), 0);
}

// A caption's access letter is the character after its first single "&",
// matched in either case, beyond ASCII too; "&&" stands for "&" itself.
TEST(AccessLetterTest, TheLetterAfterTheFirstSingleAmpersandInEitherCase)
{
    // A caption, the character typed, and whether that character picks the control.
    const struct {
        const char* Caption;
        char32_t Typed;
        bool Matches;
    } cases[] = {
        {"Brei&te", U't', true},  {"Brei&te", U'T', true}, {"Brei&te", U'b', false}, {"H&öhe", U'ö', true},
        {"H&öhe", U'Ö', true},    {"H&öhe", U'o', false},  {"&Über", U'ü', true},    {"A&&B", U'b', false},
        {"A&&B &Cd", U'c', true}, {"Ende&", U'e', false},  {"", U'a', false},        {"&Weiter &Zurück", U'z', false},
    };
    // "Ende&" ends on the ampersand, so no letter follows it; in "&Weiter &Zurück" only the first
    // ampersand counts, so z does not match. Typed is printed as a hex code point so that failures
    // with non-ASCII letters stay readable.
    for (const auto& c : cases)
        EXPECT_EQ(ui::IsAccel(c.Typed, c.Caption), c.Matches)
            << c.Caption << " typed U+" << std::hex << static_cast<unsigned>(c.Typed);
}

} // namespace

namespace {

// Each test gets a 100 by 100 scroll box on a shown form, with one 50 by 50 child at top 150,
// below the visible area.
class ScrollBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form_ = NewForm(300, 300);
        box_ = new TScrollBox(form_);
        box_->SetParent(form_);
        box_->SetBounds(0, 0, 100, 100);
        item_ = new TPanel(form_);
        item_->SetParent(box_);
        item_->SetBounds(10, 150, 50, 50);
        form_->Show();
    }

    TForm* form_ = nullptr;
    TScrollBox* box_ = nullptr;
    TPanel* item_ = nullptr;
};

// The vertical range reaches the child's bottom edge, 150 + 50 = 200. The child's right edge, 60,
// fits inside the box, so there is no horizontal bar.
TEST_F(ScrollBoxTest, AutoScrollRangeFollowsTheChildren)
{
    EXPECT_EQ(box_->VertScrollBar().Range(), 200);
    EXPECT_TRUE(box_->VertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(box_->HorzScrollBar().IsScrollBarVisible());
    // The bar takes its room from the client area.
    EXPECT_EQ(box_->ClientWidth(), 100 - 16);

    // At top 20 the child ends at 70, inside the 100 visible rows, so the bar goes and the client
    // area gets its 16 columns back.
    item_->SetTop(20);
    EXPECT_FALSE(box_->VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(box_->ClientWidth(), 100);
}

TEST_F(ScrollBoxTest, ScrollRequestsMoveTheChildren)
{
    box_->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    // One line down scrolls by 8 here, and the child moves up by the same 8, from 150 to 142.
    EXPECT_EQ(box_->VertScrollBar().Position(), 8);
    EXPECT_EQ(item_->Top(), 142);
    box_->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    // The bottom position is the range minus the client height, 200 - 100 = 100, which puts the
    // child at 150 - 100 = 50.
    EXPECT_EQ(box_->VertScrollBar().Position(), 100);
    EXPECT_EQ(item_->Top(), 50);
    // The range is measured in unscrolled coordinates.
    EXPECT_EQ(box_->VertScrollBar().Range(), 200);

    // Dragging the thumb scrolls only with Tracking; letting it go always does.
    box_->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
    // Without Tracking, the thumb drag to 30 leaves the position at 100.
    EXPECT_EQ(box_->VertScrollBar().Position(), 100);
    box_->VertScrollBar().Tracking = true;
    box_->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
    EXPECT_EQ(box_->VertScrollBar().Position(), 30);
    // Releasing the thumb at 0 scrolls back, so the child is at its unscrolled top of 150 again.
    box_->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(item_->Top(), 150);

    // ScrollInView scrolls just far enough that the child's bottom edge meets the bottom of the
    // client area.
    box_->ScrollInView(item_);
    EXPECT_EQ(item_->BoundsRect().Bottom, box_->ClientHeight());
}

TEST_F(ScrollBoxTest, ChangesAreAnnouncedAndInheritedByChildren)
{
    std::vector<UINT> seen;
    TWndMethod inner = item_->WindowProc;
    // The wrapper records only messages from CM_BASE to CM_BASE + 63 and passes every message on
    // to the original handler, so the panel behaves as before.
    item_->WindowProc = [&](TMessage& m) {
        if (m.Msg >= CM_BASE && m.Msg <= CM_BASE + 63)
            seen.push_back(m.Msg);
        inner(m);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        UINT expected;
    };
    const Case cases[] = {
        {"enabled", [&] { item_->SetEnabled(false); }, CM_ENABLEDCHANGED},
        {"text", [&] { item_->SetCaption("neu"); }, CM_TEXTCHANGED},
        {"colour", [&] { item_->SetColor(clRed); }, CM_COLORCHANGED},
        {"font", [&] { item_->Font().SetSize(14); }, CM_FONTCHANGED},
        {"visible", [&] { item_->SetVisible(false); }, CM_VISIBLECHANGED},
        {"cursor", [&] { item_->SetCursor(crHandPoint); }, CM_CURSORCHANGED},
    };
    for (const Case& c : cases) {
        seen.clear();
        c.change();
        // A change may send several messages, so the check only asks that the expected one is
        // among them.
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.expected), seen.end()) << c.what;
    }
    // The wrapper captures seen and inner by reference. Putting the original handler back keeps
    // later messages from reaching those locals once the test has ended.
    item_->WindowProc = inner;

    // A child with ParentFont/ParentColor follows its parent until it sets its own.
    auto* child = new TPanel(form_);
    // The child never sets ParentFont, yet it follows the box's font; only ParentColor is set
    // explicitly.
    child->SetParent(box_);
    child->SetParentColor(true);
    box_->Font().SetName("Courier New");
    box_->SetColor(clTeal);
    EXPECT_EQ(child->Font().Name(), "Courier New");
    EXPECT_EQ(child->Color(), clTeal);
    // Giving the child its own font turns ParentFont off, so later font changes of the box no
    // longer reach it.
    child->Font().SetName("Arial");
    box_->Font().SetName("Times New Roman");
    EXPECT_EQ(child->Font().Name(), "Arial");
    EXPECT_FALSE(child->ParentFont());
}

} // namespace
