#pragma once

// The access keys of a form: Alt and a letter must reach one thing. On every
// page of the form (as the layout check shows them), no two of the controls
// that show then, nor one of them and an entry of the form's menu bar, mark
// the same letter; a label that marks one moves the focus into its field
// (its FocusControl: a control of the form that takes the focus, and can
// whenever the label is enabled); in every menu the form holds (its menu bar
// and its popup menus), every entry marks a letter and no two entries of one
// drop-down share one. Header-only, beside the layout check whose pages it
// walks.

#include <map>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LayoutProbe.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/support/FormLayoutCheck.h"
#include "widgets/ShadowLbl.h"

namespace accesskeys {

// The character a caption marks with a single "&", in lower case; empty
// when it marks none ("&&" is an ampersand).
inline std::string KeyOf(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        std::size_t end = i + 2;
        while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80)
            ++end;
        return rtl::AnsiLowerCase(caption.substr(i + 1, end - i - 1));
    }
    return {};
}

namespace detail {

struct TKeyUser {
    std::string Key;
    std::string Who;
};

// The texts of the control that Alt and a letter reach: the captions of
// buttons, check and radio boxes, labels that show the mark, group boxes'
// titles and the tabs of page controls; a panel's or a status bar's text
// is no access key.
inline void AddControlKeys(TControl* control, std::vector<TKeyUser>& users)
{
    if (dynamic_cast<TCustomPanel*>(control) || dynamic_cast<TStatusBar*>(control))
        return;
    if (auto* label = dynamic_cast<TCustomLabel*>(control); label && !label->ShowAccelChar())
        return;
    std::vector<std::string> texts;
    for (const ui::test::TShownText& shown : ui::test::ShownTexts(control))
        texts.push_back(shown.Text);
    // Drawn controls that take their letter themselves (speed buttons,
    // switches): their caption.
    if (!dynamic_cast<TWinControl*>(control) && !dynamic_cast<TCustomLabel*>(control))
        texts.push_back(control->Caption());
    for (const std::string& text : texts)
        if (std::string key = KeyOf(text); !key.empty())
            users.push_back({key, formlayout::Describe(control) + " \"" + text + "\""});
}

// Whether the control and every parent up to its form can be used now:
// shown and enabled.
inline bool InUseWithParents(const TControl* control)
{
    for (; control; control = control->Parent())
        if (!control->Visible() || !control->Enabled())
            return false;
    return true;
}

// A label that shows an access letter and where Alt and it lead: its field,
// or nowhere. Other controls are no such label.
inline bool IsAccessLabel(TControl* control, std::string& caption, TWinControl*& field)
{
    if (auto* label = dynamic_cast<TCustomLabel*>(control); label && label->ShowAccelChar()) {
        caption = label->Caption();
        field = label->FocusControl();
    } else if (auto* shadowed = dynamic_cast<TKsCustomLabel*>(control); shadowed && shadowed->ShowAccelChar()) {
        caption = shadowed->Caption();
        field = shadowed->FocusControl();
    } else {
        return false;
    }
    return !KeyOf(caption).empty();
}

// A label's letter must lead somewhere, also on a panel hidden for now:
// into a field of the same form that takes the focus, and can take it now
// when the label can be used now.
inline void AddLabelFault(TControl* control, std::vector<std::string>& faults)
{
    std::string caption;
    TWinControl* field = nullptr;
    if (!IsAccessLabel(control, caption, field))
        return;
    const std::string who = formlayout::Describe(control) + " \"" + caption + "\"";
    if (!field)
        faults.push_back(who + ": Alt+" + KeyOf(caption) + " moves the focus nowhere (no FocusControl)");
    else if (field->ParentForm() != control->ParentForm() || !field->TabStop())
        faults.push_back(who + ": its FocusControl " + formlayout::Describe(field) + " takes no focus");
    else if (InUseWithParents(control) && !field->CanFocus())
        faults.push_back(who + " can be used, but its FocusControl " + formlayout::Describe(field) +
                         " cannot take the focus");
}

inline void CollectLabelFaults(TWinControl* parent, std::vector<std::string>& faults)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        AddLabelFault(control, faults);
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            CollectLabelFaults(inner, faults);
    }
}

inline void CollectControls(TWinControl* parent, std::vector<TKeyUser>& users)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        if (!control->Visible() || control->Width() <= 0 || control->Height() <= 0)
            continue;
        AddControlKeys(control, users);
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            CollectControls(inner, users);
    }
}

inline std::vector<TKeyUser> MenuBarKeys(TCustomForm* form)
{
    std::vector<TKeyUser> users;
    if (TMainMenu* menu = form->Menu())
        for (int i = 0; i < menu->Items().Count(); ++i)
            if (const TMenuItem* item = menu->Items().Items(i); item->Visible)
                if (std::string key = KeyOf(item->Caption); !key.empty())
                    users.push_back({key, "menu \"" + item->Caption + "\""});
    return users;
}

inline void AddClashes(const std::vector<TKeyUser>& users, const std::string& where, std::vector<std::string>& faults)
{
    std::map<std::string, const TKeyUser*> first;
    for (const TKeyUser& user : users) {
        auto [known, fresh] = first.emplace(user.Key, &user);
        if (!fresh)
            faults.push_back(where + "Alt+" + user.Key + " is both " + known->second->Who + " and " + user.Who);
    }
}

// Every shown entry of the drop-down marks a letter of its own.
inline void CheckMenu(const TMenuItem& menu, const std::string& path, std::vector<std::string>& faults)
{
    std::vector<TKeyUser> users;
    for (int i = 0; i < menu.Count(); ++i) {
        const TMenuItem* item = menu.Items(i);
        if (!item->Visible || item->IsLine())
            continue;
        const std::string key = KeyOf(item->Caption);
        if (key.empty())
            faults.push_back(path + "\"" + item->Caption + "\" has no access key");
        else
            users.push_back({key, "\"" + item->Caption + "\""});
        if (item->Count() > 0)
            CheckMenu(*item, path + item->Caption + " > ", faults);
    }
    AddClashes(users, path, faults);
}

inline void CollectMenus(TComponent* owner, std::vector<TMenu*>& menus)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (auto* menu = dynamic_cast<TMenu*>(component))
            menus.push_back(menu);
        CollectMenus(component, menus);
    }
}

} // namespace detail

// The menus the form holds (its menu bar and popup menus, and those of
// components it owns): entries without a letter, letters twice in one
// drop-down.
inline std::vector<std::string> MenuFaults(TComponent* owner)
{
    std::vector<std::string> faults;
    std::vector<TMenu*> menus;
    detail::CollectMenus(owner, menus);
    for (TMenu* menu : menus)
        detail::CheckMenu(menu->Items(), (menu->Name().empty() ? menu->ClassName() : menu->Name()) + ": ", faults);
    return faults;
}

// The form shown, with every page of its page controls in turn: letters
// that reach two things, labels whose letter leads nowhere, and the faults
// of its menus. Each fault is told once, naming the page it was seen on.
inline std::vector<std::string> Faults(TCustomForm* form)
{
    form->Show();
    Application->ProcessMessages();
    formlayout::detail::TFaultList faults;
    const auto check = [&](const std::string& where) {
        std::vector<detail::TKeyUser> users = detail::MenuBarKeys(form);
        detail::CollectControls(form, users);
        std::vector<std::string> found;
        detail::AddClashes(users, "", found);
        detail::CollectLabelFaults(form, found);
        faults.Add(where, found);
    };
    check("");
    std::vector<TPageControl*> pageControls;
    formlayout::detail::CollectPageControls(form, pageControls);
    for (TPageControl* pages : pageControls)
        for (int i = 0; i < pages->PageCount(); ++i) {
            TTabSheet* page = pages->Pages(i);
            formlayout::detail::ShowPage(page);
            Application->ProcessMessages();
            check("page " + std::to_string(i + 1) +
                  (page->Caption().empty() ? std::string() : " \"" + page->Caption() + "\"") + ": ");
        }
    faults.Add("", MenuFaults(form));
    return faults.Lines;
}

} // namespace accesskeys
