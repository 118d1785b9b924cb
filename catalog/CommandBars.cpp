/*
 * Turns the command table and a window's layouts into menu entries and speed buttons, and sends
 * every click through one handler slot per command. AddMenu and AddToolbar create the controls and
 * record each one with its command in items_ or buttons_. The lookups, UpdateStates and SetChecked
 * later walk those records, while Bind and Execute work on handlers_. Handlers can be bound before
 * or after the controls are built, because a click looks up its handler only when it happens.
 */
#include "catalog/CommandBars.h"

#include "catalog/CommandGlyphs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Menus.h"
#include "widgets/KSCtrls.h"

#include <algorithm>
#include <utility>

// std::array::at throws std::out_of_range for an Id past ccCommandCount. The returned handler is
// empty when nothing was bound before.
TCommandHandler TCommandBars::Bind(TCommandId Id, TCommandHandler Handler)
{
    return std::exchange(handlers_.at(Id), std::move(Handler));
}

// An empty std::function converts to false, so an unfilled slot reads as unbound.
bool TCommandBars::IsBound(TCommandId Id) const { return static_cast<bool>(handlers_.at(Id)); }

bool TCommandBars::Execute(TCommandId Id, TObject* Sender) const
{
    if (!IsBound(Id))
        return false;
    // A copy: the handler may bind again or close the window.
    const TCommandHandler handler = handlers_.at(Id);
    handler(Sender);
    return true;
}

// Entries are created with owner_ as their owner; items_ only keeps plain pointers to them.
TMenuItem* TCommandBars::AddEntry(TMenuItem& Parent, const TMenuEntry& Entry)
{
    auto* item = new TMenuItem(owner_);
    item->Visible = Entry.Visible;
    Parent.Add(item);
    // A separator is not recorded in items_, so UpdateStates never touches it and CommandOf gives
    // ccNone for it.
    if (Entry.Id == ccNone) {
        item->Caption = "-";
        return item;
    }
    const TCommand& command = Command(Entry.Id);
    // A null caption, a negative shortcut or a negative enabling means the command's own value is
    // used. For example, Item(ccRename, "Bild &umbenennen", scNone, egTarget) keeps only the
    // command's glyph and handler.
    item->Caption = Entry.Caption ? Entry.Caption : command.Caption;
    item->ShortCut = Entry.ShortCut >= 0 ? static_cast<TShortCut>(Entry.ShortCut) : command.ShortCut;
    const auto enabling = Entry.Enabling >= 0 ? static_cast<TEnabling>(Entry.Enabling) : command.Enabling;
    // Submenu headers are recorded too, so a whole submenu greys out with its header's group.
    items_.push_back({item, Entry.Id, enabling});
    // Entries of commands the window does not bind do nothing.
    const TCommandId id = Entry.Id;
    // Only leaves get a click handler; an entry with children opens them instead.
    if (Entry.Items.empty())
        item->OnClick = [this, id](TObject* Sender) { Execute(id, Sender); };
    for (const TMenuEntry& sub : Entry.Items)
        AddEntry(*item, sub);
    return item;
}

void TCommandBars::AddMenu(TMenuItem& Parent, const std::vector<TMenuEntry>& Layout)
{
    for (const TMenuEntry& entry : Layout)
        AddEntry(Parent, entry);
}

// Walks the tree depth first. An entry gets the first position in Images whose name maps to its
// command's glyph, so when two names map to one glyph, the earlier name wins.
void TCommandBars::IndexImages(TMenuItem& Menu, const std::vector<const char*>& Images)
{
    for (int i = 0; i < Menu.Count(); ++i) {
        TMenuItem* item = Menu.Items(i);
        // Separators are not in items_, so CommandOf gives ccNone for them, and they end up with
        // -1 like any glyph-less command.
        const CommandGlyphs::TGlyph glyph = Command(CommandOf(item)).Glyph;
        item->ImageIndex = -1;
        if (glyph != CommandGlyphs::cgNone)
            for (std::size_t image = 0; image < Images.size() && item->ImageIndex < 0; ++image)
                if (CommandGlyphs::Named(Images[image]) == glyph)
                    item->ImageIndex = static_cast<int>(image);
        IndexImages(*item, Images);
    }
}

// Each button is a Size square at (Left, Top), and the next one starts Step further right; e.g.
// Left 4 and Step 24 put the third button at 52.
void TCommandBars::AddToolbar(TWinControl* Parent, const std::vector<TToolEntry>& Layout, int Left, int Top, int Size,
                              int Step)
{
    for (const TToolEntry& entry : Layout) {
        const TCommand& command = Command(entry.Id);
        auto* button = new TKsSpeedButton(owner_);
        button->SetParent(Parent);
        button->SetFlat(true);
        // The buttons are always enabled: a glyph greyed while the pointer
        // is elsewhere would read as a disabled command.
        button->SetGrayedInactive(false);
        button->SetBounds(Left, Top, Size, Size);
        TBitmap glyph;
        CommandGlyphs::Paint(glyph, command.Glyph);
        button->SetGlyph(glyph);
        button->Hint = entry.Hint ? entry.Hint : command.Hint;
        button->SetShowHint(true);
        // A toggling command gets a group index with all-up allowed, so its button stays down
        // after one click and comes up on the next.
        if (command.Toggles) {
            button->SetGroupIndex(1);
            button->SetAllowAllUp(true);
        }
        const TCommandId id = entry.Id;
        button->OnClick = [this, id](TObject* Sender) { Execute(id, Sender); };
        buttons_.emplace_back(id, button);
        Left += Step;
    }
}

// Linear search in build order: the first recorded entry of the command wins.
TMenuItem* TCommandBars::Item(TCommandId Id) const
{
    const auto found = std::ranges::find(items_, Id, &TLinkedItem::Id);
    return found == items_.end() ? nullptr : found->Item;
}

std::vector<TMenuItem*> TCommandBars::Items(TCommandId Id) const
{
    std::vector<TMenuItem*> items;
    for (const TLinkedItem& linked : items_)
        if (linked.Id == Id)
            items.push_back(linked.Item);
    return items;
}

std::vector<TKsSpeedButton*> TCommandBars::Buttons() const
{
    std::vector<TKsSpeedButton*> buttons;
    for (const auto& [id, button] : buttons_)
        buttons.push_back(button);
    return buttons;
}

TKsSpeedButton* TCommandBars::Button(TCommandId Id) const
{
    for (const auto& [id, button] : buttons_)
        if (id == Id)
            return button;
    return nullptr;
}

TCommandId TCommandBars::CommandOf(const TMenuItem* Item) const
{
    const auto found = std::ranges::find(items_, Item, &TLinkedItem::Item);
    return found == items_.end() ? ccNone : found->Id;
}

TCommandId TCommandBars::CommandOf(const TKsSpeedButton* Button) const
{
    for (const auto& [id, button] : buttons_)
        if (button == Button)
            return id;
    return ccNone;
}

// Buttons are left alone here; only entries recorded by AddEntry change, headers included.
void TCommandBars::UpdateStates(const TCommandState& State)
{
    for (const TLinkedItem& linked : items_)
        linked.Item->Enabled = IsEnabled(linked.Enabling, State);
}

// Works by command, so every entry and every button of Id follow, e.g. a command placed in both a
// menu and a popup.
void TCommandBars::SetChecked(TCommandId Id, bool Checked)
{
    for (TMenuItem* item : Items(Id))
        item->SetChecked(Checked);
    for (const auto& [id, button] : buttons_)
        if (id == Id)
            button->SetDown(Checked);
}
