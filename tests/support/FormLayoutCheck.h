#pragma once

// The layout check of a form as it shows now: its title fits the window as
// a window manager draws it, every text a control shows fits its control as
// the toolkit draws it, no two sibling controls cover each other (unless the
// form puts one on another on purpose: the test names those pairs), and
// every control lies inside the part of its parent's client area that
// children may take (a group box's below its caption). Hidden controls and
// what they hold are not looked at, so a test shows each page of an
// assistant in turn. Header-only: the test programs of the editor, the
// player, the wallpaper program and the screen saver each check their own
// forms with it.

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LayoutProbe.h"
#include "platform/ui/ScrollBox.h"

namespace formlayout {

inline std::string RectText(const TRect& r)
{
    std::ostringstream text;
    text << r.Width() << "x" << r.Height() << " at " << r.Left << "," << r.Top;
    return text.str();
}

// A control as a reader of the log finds it: its kind, its name or caption,
// and the chain of its parents' kinds.
inline std::string Describe(const TControl* control)
{
    std::string text = control->ClassName();
    if (!control->Name().empty())
        text += " " + control->Name();
    else if (!control->Caption().empty())
        text += " \"" + control->Caption() + "\"";
    for (const TWinControl* parent = control->Parent(); parent; parent = parent->Parent())
        text += parent->Name().empty() ? " in " + parent->ClassName() : " in " + parent->Name();
    return text;
}

inline bool Overlap(const TRect& a, const TRect& b)
{
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
        std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

inline bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
        inner.Bottom <= outer.Bottom;
}

class TLayoutCheck {
public:
    // The form places one of the two on the other on purpose.
    void AllowOverlap(const TControl* a, const TControl* b) { allowed_.emplace_back(a, b); }
    // The texts of every control of the class run through it by design
    // (a scrolling label): they are not checked.
    void AllowLongerTextsIn(const std::string& className) { longerTexts_.push_back(className); }
    // The children of every control of the class lie on each other by
    // design (the two arrows of a spin button share their middle line).
    void AllowOverlapsIn(const std::string& className) { overlappingParents_.push_back(className); }

    // The faults of the form (or of any control and what it holds) as it
    // shows now; empty when it is laid out well.
    std::vector<std::string> Faults(TWinControl* root) const
    {
        std::vector<std::string> faults;
        CheckTexts(root, faults); // a form's title
        CheckChildren(root, faults);
        return faults;
    }

private:
    static bool Shown(const TControl* control)
    {
        return control->Visible() && control->Width() > 0 && control->Height() > 0;
    }

    bool Allowed(const TControl* a, const TControl* b) const
    {
        return std::any_of(allowed_.begin(), allowed_.end(), [&](const auto& pair) {
            return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
        });
    }

    void CheckTexts(TControl* control, std::vector<std::string>& faults) const
    {
        if (std::find(longerTexts_.begin(), longerTexts_.end(), control->ClassName()) != longerTexts_.end())
            return;
        for (const ui::test::TShownText& text : ui::test::ShownTexts(control))
            if (!text.Fits())
                faults.push_back("cut " + text.Part + " \"" + text.Text + "\": needs " + RectText(text.Needed) +
                                 ", has " + RectText(text.Room) + " (" + Describe(control) + ")");
    }

    void CheckChildren(TWinControl* parent, std::vector<std::string>& faults) const
    {
        std::vector<TControl*> shown;
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (Shown(parent->Controls(i)))
                shown.push_back(parent->Controls(i));
        // A scroll box shows what lies beyond its edges by scrolling.
        const bool scrolls = dynamic_cast<TScrollBox*>(parent) != nullptr;
        const TRect room = ui::test::ChildRoom(parent);
        const bool overlapping = std::find(overlappingParents_.begin(), overlappingParents_.end(),
                                           parent->ClassName()) != overlappingParents_.end();
        for (size_t i = 0; i < shown.size(); ++i) {
            TControl* control = shown[i];
            CheckTexts(control, faults);
            if (!scrolls && !Inside(control->BoundsRect(), room))
                faults.push_back("outside its parent's room " + RectText(room) + ": " +
                                 RectText(control->BoundsRect()) + " (" + Describe(control) + ")");
            for (size_t j = i + 1; j < shown.size() && !overlapping; ++j)
                if (Overlap(control->BoundsRect(), shown[j]->BoundsRect()) && !Allowed(control, shown[j]))
                    faults.push_back("overlap: " + Describe(control) + " " + RectText(control->BoundsRect()) + " and " +
                                     Describe(shown[j]) + " " + RectText(shown[j]->BoundsRect()));
            if (auto* inner = dynamic_cast<TWinControl*>(control))
                CheckChildren(inner, faults);
        }
    }

    std::vector<std::pair<const TControl*, const TControl*>> allowed_;
    std::vector<std::string> overlappingParents_;
    std::vector<std::string> longerTexts_;
};

// The check with what holds for every form of the suite.
inline TLayoutCheck StandardCheck()
{
    TLayoutCheck check;
    // Up and down arrow share the line between them, as on every spin button.
    check.AllowOverlapsIn("TSpinButton");
    // A scrolling label shows its text a piece at a time.
    check.AllowLongerTextsIn("TScrollLabel");
    return check;
}

namespace detail {

inline void CollectPageControls(TWinControl* parent, std::vector<TPageControl*>& found)
{
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* inner = dynamic_cast<TWinControl*>(parent->Controls(i))) {
            if (auto* pages = dynamic_cast<TPageControl*>(inner))
                found.push_back(pages);
            CollectPageControls(inner, found);
        }
}

// Makes the page show: it becomes the active page of its page control, and
// so do the pages it lies on.
inline void ShowPage(TTabSheet* page)
{
    for (TWinControl* parent = page; parent; parent = parent->Parent())
        if (auto* sheet = dynamic_cast<TTabSheet*>(parent); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
}

// A fault is told once, on the first page it is seen on.
struct TFaultList {
    std::vector<std::string> Seen;
    std::vector<std::string> Lines;

    void Add(const std::string& where, const std::vector<std::string>& faults)
    {
        for (const std::string& fault : faults)
            if (std::find(Seen.begin(), Seen.end(), fault) == Seen.end()) {
                Seen.push_back(fault);
                Lines.push_back(where + fault);
            }
    }
};

} // namespace detail

// Shows the form and checks it with every page of its page controls shown
// in turn (the pages of an assistant, the tabs of a dialog, pages on pages).
// Each fault names the page it was seen on.
inline std::vector<std::string> FaultsOnEveryPage(TCustomForm* form, const TLayoutCheck& check)
{
    form->Show();
    Application->ProcessMessages();
    detail::TFaultList faults;
    faults.Add("", check.Faults(form));
    std::vector<TPageControl*> pageControls;
    detail::CollectPageControls(form, pageControls);
    for (TPageControl* pages : pageControls)
        for (int i = 0; i < pages->PageCount(); ++i) {
            TTabSheet* page = pages->Pages(i);
            detail::ShowPage(page);
            Application->ProcessMessages();
            const std::string where = "page " + std::to_string(i + 1) +
                (page->Caption().empty() ? std::string() : " \"" + page->Caption() + "\"") + ": ";
            faults.Add(where, check.Faults(form));
        }
    return faults.Lines;
}

// The faults as lines for a test's failure message.
inline std::string Lines(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "  " + fault + "\n";
    return text;
}

} // namespace formlayout
