#include "editor/controls/FormKit.h"

namespace FormKit {

TLabel* Label(TWinControl* Parent, const std::string& Caption, int Left, int Top, TComponent* Owner)
{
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
    auto* sheet = new TTabSheet(Owner);
    sheet->SetPageControl(Pages);
    sheet->SetCaption(Caption);
    return sheet;
}

TComboBox* DropDownList(TWinControl* Parent, int Left, int Top, int Width, int Height)
{
    auto* combo = new TComboBox(OwnerFor(Parent));
    combo->SetParent(Parent);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(Left, Top, Width, Height);
    return combo;
}

} // namespace FormKit
