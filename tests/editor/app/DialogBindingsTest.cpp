// Every bound control of the option dialogs, in one table across the
// dialogs: what the user changes is stored (on OK, or at once where the
// dialog stores as the user goes) and shown again the next time, and Cancel
// stores nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "core/VisteloNPics.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/OptionsDlg.h"
#include "editor/app/VisteloSetup.h"
#include "editor/tools/HtmlAssistentUnit.h"
#include "platform/graphics/Font.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/SelectedPictures.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Spin.h"

namespace {

using TGroup = std::vector<TControl*>;

// What a row's controls show, as text.
std::string State(const TGroup& Group)
{
    // Markers are appended in the group's order: a ticked box and an edit holding "a" give
    // "[x]'a'". Controls of other types add nothing.
    std::string state;
    for (TControl* control : Group) {
        if (auto* box = dynamic_cast<TCheckBox*>(control))
            state += box->Checked() ? "[x]" : "[ ]";
        else if (auto* radio = dynamic_cast<TRadioButton*>(control))
            state += radio->Checked() ? "(o)" : "( )";
        else if (auto* list = dynamic_cast<TComboBox*>(control))
            state += std::to_string(list->ItemIndex());
        else if (auto* edit = dynamic_cast<TCustomEdit*>(control))
            state += "'" + edit->Text() + "'";
    }
    return state;
}

// Changes the row's controls as a user would; false for controls it leaves
// to the dialogs' own tests (lists, pictures).
bool Vary(const TGroup& Group)
{
    // The kind of change is chosen by the first control of the group only.
    if (auto* box = dynamic_cast<TCheckBox*>(Group.front())) {
        box->SetChecked(!box->Checked());
        return true;
    }
    if (dynamic_cast<TRadioButton*>(Group.front())) {
        // Finds the last checked radio and checks the next one, wrapping around: with three radios
        // and the second checked, the third becomes checked; with the third checked, the first
        // does.
        size_t checked = 0;
        for (size_t i = 0; i < Group.size(); ++i)
            if (static_cast<TRadioButton*>(Group[i])->Checked())
                checked = i;
        static_cast<TRadioButton*>(Group[(checked + 1) % Group.size()])->SetChecked(true);
        return true;
    }
    if (auto* list = dynamic_cast<TComboBox*>(Group.front())) {
        // Picked as the user picks: the list tells its change.
        list->SetItemIndex((list->ItemIndex() + 1) % list->Items().Count());
        if (list->OnChange)
            list->OnChange(list);
        return true;
    }
    if (auto* number = dynamic_cast<TKsSpinEdit*>(Group.front())) {
        const int value = number->GetIntValue();
        // Steps down only when the value is at or above MaxValue and the limits differ; with
        // MaxValue 10 and value 10 this gives 9, otherwise the value goes up by 1.
        number->SetValue(number->MaxValue != number->MinValue && value >= number->MaxValue ? value - 1 : value + 1);
        return true;
    }
    if (auto* edit = dynamic_cast<TCustomEdit*>(Group.front())) {
        // Appends "x", so the text always differs from what was loaded.
        edit->SetText(edit->Text() + "x");
        return true;
    }
    // Groups of any other kind are left unchanged.
    return false;
}

// One state string per bound group, in the bindings' order, so two calls can be compared item by
// item.
std::vector<std::string> States(const TControlBindings& Bindings)
{
    std::vector<std::string> states;
    for (const TGroup& group : Bindings.Controls())
        states.push_back(State(group));
    return states;
}

// One dialog: how it is opened (Step runs inside it) and how it is left.
struct TDialogCase {
    const char* Name;
    // Opens the dialog and runs the given step inside it, with the form and its bindings.
    std::function<void(const std::function<void(TForm&, const TControlBindings&)>&)> Open;
    // Closes the open dialog with its OK button; Reject does the same with Cancel.
    std::function<void(TForm&)> Accept;
    std::function<void(TForm&)> Reject;
};

// Three selected pictures for the picture options and the HTML assistant.
using Pictures = TSelectedPictures;

class DialogBindingsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // OK in these dialogs writes the global preferences, so their values are saved here and
        // restored in TearDown.
        for (const TPreference& row : VisteloSetup::Preferences())
            savedPreferences_.push_back(row.Value());
    }
    void TearDown() override
    {
        for (size_t i = 0; i < savedPreferences_.size(); ++i)
            VisteloSetup::Preferences()[i].SetValue(savedPreferences_[i]);
        UiTest::TearDown();
    }

    // Step is captured by reference; the queued callback runs during Execute, which happens within
    // this call.
    template <class D> void OpenModal(const std::function<void()>& Execute,
                                      const std::function<void(TForm&, const TControlBindings&)>& Step)
    {
        LaterOnModalForm<D>([&Step](D& dialog) { Step(dialog, dialog.Bindings()); });
        Execute();
    }

    // Each dialog with how it is opened, accepted and rejected. The show-options dialog works on
    // the fixture's show with an empty file name, and the picture-options dialog is opened with
    // eppSound.
    std::vector<TDialogCase> Cases()
    {
        return {
            {"Einstellungen",
             [this](const auto& Step) { OpenModal<TOptionsDlg>([] { TOptionsDlg::Execute(nullptr); }, Step); },
             [](TForm& Dialog) { static_cast<TOptionsDlg&>(Dialog).OKBtn->Click(); },
             [](TForm& Dialog) { static_cast<TOptionsDlg&>(Dialog).CancelBtn->Click(); }},
            {"Vistelo-Einstellungen",
             [this](const auto& Step) {
                 OpenModal<TDiaOptionsDlg>([this] { TDiaOptionsDlg::Execute(nullptr, show, ""); }, Step);
             },
             [](TForm& Dialog) { static_cast<TDiaOptionsDlg&>(Dialog).OKBtn->Click(); },
             [](TForm& Dialog) { static_cast<TDiaOptionsDlg&>(Dialog).CancelBtn->Click(); }},
            {"Erweiterte Bildeinstellungen",
             [this](const auto& Step) { OpenModal<TExtPicPrefsDlg>([] { TExtPicPrefsDlg::Execute(eppSound); }, Step); },
             [](TForm& Dialog) { static_cast<TExtPicPrefsDlg&>(Dialog).OKBtn->Click(); },
             [](TForm& Dialog) { static_cast<TExtPicPrefsDlg&>(Dialog).CancelBtn->Click(); }},
        };
    }

    TConfigVistelo show;
    Pictures pictures;

private:
    std::vector<TPreference::TValue> savedPreferences_;
};

TEST_F(DialogBindingsTest, WhatOkStoresIsShownAgainAndCancelStoresNothing)
{
    for (const TDialogCase& dialog : Cases()) {
        SCOPED_TRACE(dialog.Name);
        std::vector<std::string> before, changed;
        // The first opening varies every group and presses OK.
        dialog.Open([&](TForm& Form, const TControlBindings& Bindings) {
            before = States(Bindings);
            for (const TGroup& group : Bindings.Controls())
                Vary(group);
            changed = States(Bindings);
            dialog.Accept(Form);
        });
        ASSERT_FALSE(changed.empty());
        size_t differing = 0;
        for (size_t i = 0; i < changed.size(); ++i)
            differing += changed[i] != before[i];
        // More than half of the rows must change, because Vary leaves some rows, such as lists and
        // pictures, as they are.
        EXPECT_GT(differing, changed.size() / 2) << "the user's changes reach the controls";

        std::vector<std::string> shown, afterCancel;
        // The second opening must show what OK stored; it then varies everything again and
        // cancels.
        dialog.Open([&](TForm& Form, const TControlBindings& Bindings) {
            shown = States(Bindings);
            for (const TGroup& group : Bindings.Controls())
                Vary(group);
            dialog.Reject(Form);
        });
        EXPECT_EQ(shown, changed);
        dialog.Open([&](TForm& Form, const TControlBindings& Bindings) {
            afterCancel = States(Bindings);
            dialog.Reject(Form);
        });
        // The third opening shows that the Cancel stored nothing.
        EXPECT_EQ(afterCancel, changed);
    }
}

// The HTML assistant has no OK: PresetToControls reloads the controls from its preset, so equal
// states show that each change had already reached the preset.
TEST_F(DialogBindingsTest, TheHtmlAssistantStoresEachChangeAtOnce)
{
    std::vector<std::string> changed, shown;
    LaterOnModalForm<THTMLAssistent>([&](THTMLAssistent& assistant) {
        for (const TGroup& group : assistant.Bindings().Controls())
            Vary(group);
        changed = States(assistant.Bindings());
        // Shown anew from the preset: the preset holds what the controls show.
        assistant.PresetToControls();
        shown = States(assistant.Bindings());
        assistant.Close();
    });
    std::unique_ptr<THTMLAssistent> assistant(new THTMLAssistent(nullptr));
    // Blocks until the queued callback closes the assistant.
    assistant->ShowModal();
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(shown, changed);
}

} // namespace
