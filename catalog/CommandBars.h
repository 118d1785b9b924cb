#pragma once

// A window's menus and toolbar built from the command table: every entry
// and button takes its command's caption, shortcut, hint and glyph, runs
// the handler the window bound to the command, and is enabled by the
// command's group whenever the window tells of a new state.

#include "catalog/EditorCommands.h"

#include <array>
#include <functional>
#include <vector>

class TComponent;
class TImageList;
class TKsSpeedButton;
class TMenuItem;
class TObject;
class TWinControl;

using TCommandHandler = std::function<void(TObject* Sender)>;

class TCommandBars {
public:
    // The entries and buttons are owned by Owner.
    explicit TCommandBars(TComponent* Owner) : owner_(Owner) { }

    // Binds the handler and gives back the one it replaces.
    TCommandHandler Bind(TCommandId Id, TCommandHandler Handler);
    bool IsBound(TCommandId Id) const;
    // Runs the bound handler; false when the window has none for it.
    bool Execute(TCommandId Id, TObject* Sender = nullptr) const;

    // Adds the layout's entries under Parent.
    void AddMenu(TMenuItem& Parent, const std::vector<TMenuEntry>& Layout);
    // Gives the entries below Menu the indices of their glyphs in the
    // pictures named by Images (-1 where the list has none).
    void IndexImages(TMenuItem& Menu, const std::vector<const char*>& Images);
    // Flat 16x16-glyph buttons on Parent from the left, Step apart.
    void AddToolbar(TWinControl* Parent, const std::vector<TToolEntry>& Layout, int Left, int Top, int Size, int Step);

    // The first entry of a command (nullptr: none), all of them, its buttons.
    TMenuItem* Item(TCommandId Id) const;
    std::vector<TMenuItem*> Items(TCommandId Id) const;
    std::vector<TKsSpeedButton*> Buttons() const;
    TKsSpeedButton* Button(TCommandId Id) const;
    // The command an entry or button runs (ccNone: not one of these).
    TCommandId CommandOf(const TMenuItem* Item) const;
    TCommandId CommandOf(const TKsSpeedButton* Button) const;

    // Enables every entry by its group in the state; buttons stay enabled
    // and check the state themselves.
    void UpdateStates(const TCommandState& State);
    // Checks the command's entries and puts its buttons down.
    void SetChecked(TCommandId Id, bool Checked);

private:
    struct TLinkedItem {
        TMenuItem* Item;
        TCommandId Id;
        TEnabling Enabling;
    };
    TMenuItem* AddEntry(TMenuItem& Parent, const TMenuEntry& Entry);

    TComponent* owner_;
    std::array<TCommandHandler, ccCommandCount> handlers_{};
    std::vector<TLinkedItem> items_;
    std::vector<std::pair<TCommandId, TKsSpeedButton*>> buttons_;
};
