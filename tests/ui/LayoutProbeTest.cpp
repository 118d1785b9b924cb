// How controls make room for their texts, and what the layout probe says
// of them: a group box keeps its caption clear of what it holds, a wrapping
// label keeps its width whatever order it is set up in, and the probe finds
// a caption that its control cuts, as the toolkit draws it.

#include "platform/ui/LayoutProbe.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/ui/UiFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LayoutProbeTest : public UiTest { };

bool AllFit(TControl* control)
{
    const std::vector<ui::test::TShownText> texts = ui::test::ShownTexts(control);
    EXPECT_FALSE(texts.empty()) << control->ClassName() << " shows no text";
    for (const ui::test::TShownText& text : texts)
        if (!text.Fits())
            return false;
    return true;
}

} // namespace

TEST_F(LayoutProbeTest, AGroupBoxsControlsStartBelowItsCaptionAsTheToolkitDrawsIt)
{
    TForm* form = NewForm(300, 200);
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(8, 8, 200, 120);
    auto* list = new TPanel(form);
    list->SetParent(group);
    list->SetAlign(alClient);
    auto* radios = new TRadioGroup(form);
    radios->SetParent(form);
    radios->SetBounds(8, 130, 200, 60);
    radios->Items().Add("eins");
    form->Show();
    Turn();

    group->SetCaption(" Bilderliste ");
    radios->SetCaption(" Auswahl ");
    Turn();
    const TRect caption = group->CaptionRect();
    ASSERT_GT(caption.Height(), 0);
    EXPECT_GE(list->Top(), caption.Bottom) << "the caption is drawn over the control";
    EXPECT_EQ(ui::test::ChildRoom(group).Top, list->Top());
    EXPECT_GE(radios->Buttons(0)->Top(), radios->CaptionRect().Bottom);

    group->SetCaption("");
    Turn();
    EXPECT_LT(list->Top(), caption.Bottom) << "without a caption the control takes its room";
}

TEST_F(LayoutProbeTest, AWrappingLabelKeepsItsWidthAndTakesTheHeightOfItsLines)
{
    TForm* form = NewForm(400, 300);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(10, 10, 200, 20);
    // Wrapping first, the text afterwards, as a form built in code does.
    label->SetWordWrap(true);
    label->SetCaption("Mit diesem Assistenten erstellen Sie aus den Bildern der Bilderliste Webseiten mit einer "
                      "Übersicht und einer Seite für jedes Bild.");
    EXPECT_EQ(label->Width(), 200);
    EXPECT_EQ(label->Height(), label->TextRect().Height());
    EXPECT_GE(label->Height(), 3 * 12) << "several lines";
    EXPECT_TRUE(AllFit(label));

    // One word wider than the label sticks out: the probe says it is cut.
    label->SetCaption("Donaudampfschifffahrtsgesellschaftskapitänswitwenrente");
    label->SetWidth(60);
    EXPECT_FALSE(AllFit(label));
}

// Each control too narrow for its caption, then wide enough: the probe tells
// the two apart as the toolkit draws them (box, margins and all).
TEST_F(LayoutProbeTest, ACutCaptionIsFoundForEveryKindOfControl)
{
    TForm* form = NewForm(600, 400);
    const std::string caption = "Seiten&verhältnisse beibehalten";
    std::vector<TControl*> controls = {new TButton(form), new TCheckBox(form), new TRadioButton(form),
                                       new TLabel(form),  new TPanel(form),    new TGroupBox(form)};
    int top = 4;
    for (TControl* control : controls) {
        control->SetParent(form);
        if (auto* label = dynamic_cast<TLabel*>(control))
            label->SetAutoSize(false);
        control->SetCaption(caption);
        control->SetBounds(4, top, 60, 25);
        top += 30;
    }
    form->Show();
    Turn();
    for (TControl* control : controls)
        EXPECT_FALSE(AllFit(control)) << control->ClassName() << " at 60 pixels";
    for (TControl* control : controls)
        control->SetWidth(400);
    Turn();
    for (TControl* control : controls)
        EXPECT_TRUE(AllFit(control)) << control->ClassName() << " at 400 pixels";
}

TEST_F(LayoutProbeTest, TabsThatDoNotAllFitTheRowAreCut)
{
    TForm* form = NewForm(600, 300);
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(0, 0, 600, 200);
    for (const char* name : {"Programmeinstellungen", "Drag&&Drop", "Katalog", "Standardeinstellung"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(name);
    }
    form->Show();
    Turn();
    EXPECT_TRUE(AllFit(pages));
    pages->SetWidth(200);
    Turn();
    EXPECT_FALSE(AllFit(pages));
}

namespace {

// A window manager draws the title above the window: a narrow form, and a
// message box whose text is shorter than its title, must still leave it
// room. Both make that room themselves as they first show; the probe sees
// a form narrowed afterwards.
TEST_F(LayoutProbeTest, TitlesNeedTheRoomAWindowManagerDrawsThemIn)
{
    const std::string title = "Alle Bilder aus einem Verzeichnis hinzufügen";
    TForm* form = NewForm(300, 200);
    form->SetCaption(title);
    form->Show();
    Turn();
    EXPECT_TRUE(AllFit(form)) << "widened as it showed";
    form->SetWidth(300);
    Turn();
    EXPECT_FALSE(AllFit(form)) << "300 pixels";
    EXPECT_GT(ui::TitleBarWidth(title), ui::TitleBarWidth("Vistelo-Player"));
    form->SetWidth(ui::TitleBarWidth(title));
    Turn();
    EXPECT_TRUE(AllFit(form));

    for (const std::string& caption : {std::string("Vistelo-Player"), title}) {
        ui::TDialogRequest request;
        request.Kind = "MessageBox";
        request.Caption = caption;
        request.Text = "Datei \"\" nicht gefunden!";
        request.Buttons = {{"OK", IDOK}};
        const std::vector<ui::test::TShownText> shown = ui::test::MessageWindowTexts(request,
                                                                                     ui::backend::TMessageIcon::None);
        const auto titleText = std::find_if(shown.begin(), shown.end(),
                                            [](const ui::test::TShownText& t) { return t.Part == "window title"; });
        ASSERT_NE(titleText, shown.end());
        for (const ui::test::TShownText& text : shown)
            EXPECT_TRUE(text.Fits()) << caption << ": " << text.Part << " \"" << text.Text << "\" needs "
                                     << text.Needed.Width() << ", has " << text.Room.Width();
    }
}

} // namespace
