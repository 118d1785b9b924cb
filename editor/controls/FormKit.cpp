/*
 * Helpers that create a control, parent it and place it in one call, the owner defaulting to
 * OwnerFor(Parent) where the helper takes no explicit owner. TAssistantFrame runs a step-by-step
 * dialog on a page control whose tabs are hidden. It needs PlacePages first to set form_ and
 * pages_, then AddPage for each step, whose pictures wait in pictures_, then CompletePages to add
 * those pictures and make the step buttons. Next and Back move through the caller's hooks or plain
 * page order, and every page change goes through Refresh, which enables the buttons for the active
 * page and then calls OnPageShown.
 */
#include "editor/controls/FormKit.h"

#include "catalog/EditorHelp.h"

namespace FormKit {

TLabel* Label(TWinControl* Parent, const std::string& Caption, int Left, int Top, TComponent* Owner)
{
    // An explicit owner wins; otherwise the parent decides through OwnerFor.
    auto* label = new TLabel(Owner ? Owner : OwnerFor(Parent));
    label->SetParent(Parent);
    label->SetCaption(Caption);
    label->SetLeft(Left);
    label->SetTop(Top);
    return label;
}

TLabel* FixedLabel(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width, int Height,
                   TAlignment Alignment, bool WordWrap)
{
    auto* label = new TLabel(OwnerFor(Parent));
    label->SetParent(Parent);
    // With auto-size off, the bounds set below keep their size instead of shrinking to the
    // caption.
    label->SetAutoSize(false);
    label->SetAlignment(Alignment);
    label->SetWordWrap(WordWrap);
    label->SetCaption(Caption);
    label->SetBounds(Left, Top, Width, Height);
    return label;
}

TLabel* Paragraph(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width, int Height)
{
    // Wrapping first: a label sized to its text takes the width it is given.
    auto* label = Place<TLabel>(Parent, Left, Top, Width, Height);
    label->SetWordWrap(true);
    label->SetBounds(Left, Top, Width, Height);
    label->SetCaption(Caption);
    return label;
}

TDialogButtons DialogButtons(TWinControl* Parent, const TButtonRow& Row)
{
    // Buttons sit one step apart, e.g. Width 75 and Gap 8 put Cancel at Left + 83 and Help at Left
    // + 166.
    const int step = Row.Width + Row.Gap;
    TDialogButtons buttons;
    buttons.OK = Button(Parent, Row.OK, Row.Left, Row.Top, Row.Width, Row.Height);
    buttons.OK->Default = true;
    buttons.Cancel = Button(Parent, Row.Cancel, Row.Left + step, Row.Top, Row.Width, Row.Height, mrCancel);
    buttons.Cancel->Cancel = true;
    if (Row.Help)
        buttons.Help = Button(Parent, "&Hilfe", Row.Left + 2 * step, Row.Top, Row.Width, Row.Height);
    return buttons;
}

TPanel* PlainPanel(TWinControl* Parent, int Left, int Top, int Width, int Height, TComponent* Owner)
{
    auto* panel = new TPanel(Owner ? Owner : OwnerFor(Parent));
    panel->SetParent(Parent);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption("");
    panel->SetBounds(Left, Top, Width, Height);
    return panel;
}

TTabSheet* Sheet(TPageControl* Pages, const std::string& Caption, TComponent* Owner)
{
    // Unlike the other helpers, Owner is used as given with no fallback.
    auto* sheet = new TTabSheet(Owner);
    sheet->SetPageControl(Pages);
    sheet->SetCaption(Caption);
    return sheet;
}

TComboBox* DropDownList(TWinControl* Parent, int Left, int Top, int Width, int Height)
{
    auto* combo = new TComboBox(OwnerFor(Parent));
    combo->SetParent(Parent);
    // A drop-down list only lets the user choose among its items.
    combo->SetStyle(csDropDownList);
    combo->SetBounds(Left, Top, Width, Height);
    return combo;
}

TPageControl* TAssistantFrame::PlacePages(TCustomForm* Form, int Left, int Top, int Width, int Height)
{
    form_ = Form;
    pages_ = Place<TPageControl>(Form, Left, Top, Width, Height, Form);
    // Only the user's picking a tab changes the page by itself; there are
    // no tabs, but the page would still want its refresh.
    pages_->OnChange = [this](TObject*) { Refresh(); };
    return pages_;
}

TTabSheet* TAssistantFrame::AddPage(const std::string& Name, const std::string& Picture)
{
    // The page belongs to form_, so PlacePages must have run already.
    auto* page = new TTabSheet(form_);
    if (!Name.empty())
        page->SetName(Name);
    page->SetPageControl(pages_);
    // With tabs hidden, pages change only through the step buttons or ShowPage.
    page->SetTabVisible(false);
    if (!Picture.empty())
        pictures_.emplace_back(page, Picture);
    return page;
}

void TAssistantFrame::CompletePages(const TStepButtonRow& Row)
{
    for (const auto& [page, picture] : pictures_)
        AddPagePicture(page, picture);
    // Clearing keeps a second CompletePages from adding the pictures again.
    pictures_.clear();
    MakeButtons(Row);
}

void TAssistantFrame::MakeButtons(const TStepButtonRow& Row)
{
    // When the row leaves room for pictures, every button moves right by PagePictureRoom.
    const int shift = Row.PictureRoom ? PagePictureRoom : 0;
    finishFollowsNext_ = Row.FinishFollowsNext;
    for (const TStepButtonPlace& place : Row.Buttons) {
        auto* button = FormKit::Button(form_, place.Caption, place.Left + shift, Row.Top, Row.Width, Row.Height, mrNone,
                                       form_);
        switch (place.Kind) {
        case TStepButton::Back: button->OnClick = [this](TObject*) { Back(); }; break;
        case TStepButton::Next: button->OnClick = [this](TObject*) { Next(); }; break;
        case TStepButton::Finish: button->OnClick = [this](TObject*) { Finish(); }; break;
        case TStepButton::Cancel:
            button->Cancel = true;
            // Cancel closes the form and sets no modal result here; Close gets no handler at all.
            button->OnClick = [this](TObject*) { form_->Close(); };
            break;
        case TStepButton::Close: break;
        }
        // Buttons are kept with their kind, so Button(Kind) finds the first of that kind.
        buttons_.emplace_back(place.Kind, button);
    }
}

void TAssistantFrame::GiveHelpByPage(int First)
{
    EditorHelp::NumberPages(*pages_, First);
    // KeyPreview lets the form see F1 before the focused control, and setting Key to 0 consumes
    // it. This replaces any earlier OnKeyDown on the form.
    form_->KeyPreview = true;
    form_->OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        if (Key == VK_F1) {
            Key = 0;
            EditorHelp::ShowActivePageHelp(*pages_);
        }
    };
}

TButton* TAssistantFrame::Button(TStepButton Kind) const
{
    for (const auto& [kind, button] : buttons_)
        if (kind == Kind)
            return button;
    return nullptr;
}

void TAssistantFrame::ShowPage(TTabSheet* Page)
{
    if (Page)
        pages_->SetActivePage(Page);
    Refresh();
}

void TAssistantFrame::ShowPage(int Index)
{
    pages_->SetActivePageIndex(Index);
    Refresh();
}

void TAssistantFrame::Refresh()
{
    const int page = pages_->ActivePageIndex();
    // With four pages and index 3 active: Back is on, Next is off, and Finish follows Next and is
    // off as well.
    if (TButton* back = Button(TStepButton::Back))
        back->SetEnabled(page > 0);
    TButton* next = Button(TStepButton::Next);
    if (next)
        next->SetEnabled(page < pages_->PageCount() - 1);
    if (TButton* finish = Button(TStepButton::Finish); finish && next && finishFollowsNext_)
        finish->SetEnabled(next->Enabled());
    if (OnPageShown)
        OnPageShown();
}

void TAssistantFrame::Next()
{
    TTabSheet* from = pages_->ActivePage();
    // Only going forward asks CanLeave; Back and Finish never do.
    if (CanLeave && !CanLeave(from))
        return;
    // A hook returning null leaves the page where it is.
    if (TTabSheet* to = NextPageOf ? NextPageOf(from) : PageAfter(from))
        ShowPage(to);
}

void TAssistantFrame::Back()
{
    TTabSheet* from = pages_->ActivePage();
    if (TTabSheet* to = PreviousPageOf ? PreviousPageOf(from) : PageBefore(from))
        ShowPage(to);
}

void TAssistantFrame::Finish() { ShowPage(pages_->PageCount() - 1); }

TTabSheet* TAssistantFrame::PageAfter(TTabSheet* Page) const
{
    // A null page gives the index PageCount, which yields no page.
    const int index = Page ? Page->PageIndex() + 1 : pages_->PageCount();
    return index < pages_->PageCount() ? pages_->Pages(index) : nullptr;
}

TTabSheet* TAssistantFrame::PageBefore(TTabSheet* Page) const
{
    return Page && Page->PageIndex() > 0 ? pages_->Pages(Page->PageIndex() - 1) : nullptr;
}

} // namespace FormKit
