// Controls bound to the values they edit: shown, stored on OK, stored as
// the user changes them.

#include "editor/controls/ControlBindings.h"

#include <memory>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Spin.h"

namespace {

// Radio button i stands for the fruit of value i, as radios[fPlum] being checked after Show bears
// out.
enum TFruit { fApple, fPear, fPlum };

// Box, negatedBox and the spin edit sit on the first page; the text edit and the radios sit on the
// second. The form owns every control, and each bound value starts different from an empty
// control.
class ControlBindingsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(nullptr));
        pages = Make<TPageControl>(form.get());
        first = new TTabSheet(form.get());
        first->SetPageControl(pages);
        second = new TTabSheet(form.get());
        second->SetPageControl(pages);
        box = Make<TCheckBox>(first);
        negatedBox = Make<TCheckBox>(first);
        edit = Make<TKsSpinEdit>(first);
        edit->MinValue = 10;
        edit->MaxValue = 1000;
        text = Make<TEdit>(second);
        for (TRadioButton*& radio : radios)
            radio = Make<TRadioButton>(second);
        bindings.Check(box, flag);
        // Negated binds the box to the inverse of hidden, so true shows as unchecked.
        bindings.Check(negatedBox, Negated(hidden));
        bindings.Number(edit, number);
        bindings.Text(text, name);
        // fPear is what Store writes when no button is checked.
        bindings.Radios({radios[0], radios[1], radios[2]}, BoundEnum(fruit), fPear);
    }
    void TearDown() override
    {
        // Frees the form and its controls before the base fixture tears down.
        form.reset();
        UiTest::TearDown();
    }

    // Creates a control owned by the form but parented to the given page, which lets ShowWithin
    // tell the pages apart.
    template <class C> C* Make(TWinControl* parent)
    {
        auto* control = new C(form.get());
        control->SetParent(parent);
        return control;
    }

    std::unique_ptr<TForm> form;
    TPageControl* pages = nullptr;
    TTabSheet* first = nullptr;
    TTabSheet* second = nullptr;
    TCheckBox* box = nullptr;
    TCheckBox* negatedBox = nullptr;
    TKsSpinEdit* edit = nullptr;
    TEdit* text = nullptr;
    TRadioButton* radios[3] = {};

    bool flag = true;
    bool hidden = true;
    std::int32_t number = 80;
    std::string name = "Urlaub";
    TFruit fruit = fPlum;
    TControlBindings bindings;
};

TEST_F(ControlBindingsTest, ShowFillsEveryControlAndStoreTakesThemBack)
{
    bindings.Show();
    EXPECT_TRUE(box->Checked());
    EXPECT_FALSE(negatedBox->Checked());
    EXPECT_EQ(edit->GetIntValue(), 80);
    EXPECT_EQ(text->Text(), "Urlaub");
    EXPECT_TRUE(radios[fPlum]->Checked());
    // Store returns true only when at least one value changed.
    EXPECT_FALSE(bindings.Store()) << "nothing changed";

    box->SetChecked(false);
    negatedBox->SetChecked(true);
    edit->SetText("5000"); // typed beyond the limit
    text->SetText("Winter");
    radios[fApple]->SetChecked(true);
    EXPECT_EQ(number, 80) << "nothing is stored before Store";
    EXPECT_TRUE(bindings.Store());
    EXPECT_FALSE(flag);
    EXPECT_FALSE(hidden);
    // The typed 5000 is held to the edit's MaxValue of 1000.
    EXPECT_EQ(number, 1000) << "held within the edit's limits";
    EXPECT_EQ(name, "Winter");
    EXPECT_EQ(fruit, fApple);

    radios[fApple]->SetChecked(false);
    EXPECT_TRUE(bindings.Store());
    EXPECT_EQ(fruit, fPear) << "no button checked stores the value given for that";
}

TEST_F(ControlBindingsTest, ShowWithinFillsOnlyThePagesControls)
{
    bindings.Show();
    flag = false;
    name = "Herbst";
    // Only the second page's controls are read again, so the box keeps true although flag is now
    // false.
    bindings.ShowWithin(*second);
    EXPECT_TRUE(box->Checked()) << "on the other page";
    EXPECT_EQ(text->Text(), "Herbst");
    bindings.ShowWithin(*first);
    EXPECT_FALSE(box->Checked());
}

TEST_F(ControlBindingsTest, OnChangeEachControlStoresBeforeItsOwnHandlerButNotWhileShown)
{
    bool seenInHandler = true;
    box->OnClick = [&](TObject*) { seenInHandler = flag; };
    int handlerCalls = 0;
    text->OnChange = [&](TObject*) { ++handlerCalls; };
    // From here on, each control stores its value when it changes, before its own handler runs.
    // Show setting the controls fires the text's handler once but stores nothing.
    bindings.StoreOnChange();

    name = "Sommer";
    bindings.Show();
    EXPECT_EQ(handlerCalls, 1) << "the control's own handler still runs";
    EXPECT_EQ(name, "Sommer");

    box->SetChecked(false);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(seenInHandler) << "the handler sees the stored value";
    text->SetText("Frühling");
    EXPECT_EQ(name, "Frühling");
    radios[fApple]->SetChecked(true);
    EXPECT_EQ(fruit, fApple);
    edit->SetText("120");
    EXPECT_EQ(number, 120);
}

} // namespace
