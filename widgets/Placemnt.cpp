/*
 * Saves and restores a form's window placement in an INI file or the registry, and supplies pieces
 * that placement components use. WritePlacementRecord stores flags, show command, screen PPI and
 * the normal rectangle. ReadPlacementRecord reads them back, setting the position before the
 * state. Rectangles are written twice, under a key suffixed with the screen size and under the
 * plain key, and reading prefers the suffixed key, so each screen size keeps its own rectangle
 * with a shared fallback. TWinMinMaxInfo holds integer values and reports each change to its
 * owner, and TIniLink ties an object to a TFormPlacement's storage and its save and load events.
 */
#include "widgets/Placemnt.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Forms.h"
#include "platform/ui/OnScreen.h"
#include "widgets/Apputils.h"
#include "widgets/KsHook.h"
#include "widgets/Strutils.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

IMPLEMENT_CLASS(TWinMinMaxInfo)
IMPLEMENT_CLASS(TIniLink)

using namespace Apputils;

namespace {

// Show commands of a stored window placement.
constexpr int32_t ShowNormal = 1;
constexpr int32_t ShowMinimized = 2;
constexpr int32_t ShowMaximized = 3;
// The placement flag of a minimised child window with its own position.
constexpr int32_t SetMinPosition = 1;
// Written for the minimised and maximised positions, which the window
// system here does not report: "no position".
constexpr const char* NoMinMaxPosition = "-1,-1,-1,-1";

// The n-th (1-based) number of a "a,b,c,d" value, or the fallback.
int32_t Word(const std::string& value, int n, int32_t fallback)
{
    // Numbers may be separated by spaces or commas; a missing or non-numeric word gives the
    // fallback.
    static const TCharSet delimiters = Strutils::CharSet(" ,");
    return Placemnt::NumberOr(Strutils::ExtractWord(n, value, delimiters), fallback);
}

std::string FourNumbers(int a, int b, int c, int d)
{
    // Four 32-bit ints with three commas need at most 47 characters, so 64 is always enough.
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", a, b, c, d);
    return text;
}

std::string ReadPlacementValue(TObject* ini, const std::string& section, const std::string& ident)
{
    // Tries the key for the current screen size first, for example NormPos(1920x1080), and then
    // the plain key.
    std::string value = IniReadString(ini, section, ident + Placemnt::ScreenSizeSuffix(), "");
    return value.empty() ? IniReadString(ini, section, ident, "") : value;
}

void WritePlacementValue(TObject* ini, const std::string& section, const std::string& ident, const std::string& value)
{
    IniWriteString(ini, section, ident + Placemnt::ScreenSizeSuffix(), value);
    IniWriteString(ini, section, ident, value);
}

bool IsMainFormOrNone(const TCustomForm* form)
{
    // Also true when there is no application or no main form, so such forms are treated like the
    // main form.
    return !Application || !Application->MainForm() || Application->MainForm() == form;
}

int32_t ShowCommandOf(const TCustomForm* form)
{
    // A minimised application counts as minimised for its main form even when the form itself is
    // not.
    if (Application && Application->MainForm() == form && Application->IsMinimized())
        return ShowMinimized;
    switch (form->WindowState()) {
    case wsMinimized: return ShowMinimized;
    case wsMaximized: return ShowMaximized;
    default: return ShowNormal;
    }
}

void ReadPosition(TCustomForm* form, TObject* ini, const std::string& section)
{
    bool dataFound = false;
    if (!ReadPlacementValue(ini, section, "MinMaxPos").empty())
        dataFound = true; // the positions themselves have no use here
    TRect r = form->BoundsRect();
    std::string normPos = ReadPlacementValue(ini, section, "NormPos");
    if (!normPos.empty()) {
        // Each missing or malformed number keeps the form's current edge.
        r = Rect(Word(normPos, 1, r.Left), Word(normPos, 2, r.Top), Word(normPos, 3, r.Right),
                 Word(normPos, 4, r.Bottom));
        dataFound = true;
    }
    int ppi = Screen ? Screen->PixelsPerInch : 96;
    // Nothing is applied if the record was written at another PPI or no placement data was found.
    // For example, a record stored at 120 and read at 96 keeps the current bounds.
    if (IniReadInteger(ini, section, "PixelsPerInch", ppi) != ppi || !dataFound)
        return;
    // Non-sizeable forms keep their own size; only the stored top-left corner moves them.
    if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) {
        r.Right = r.Left + form->Width();
        r.Bottom = r.Top + form->Height();
    }
    // A zero or negative width means the rectangle is not used.
    if (r.Right <= r.Left)
        return;
    // Stored on a larger screen, or on one that is gone, the rectangle would
    // put the window (and the dialogs centred on it) where the user cannot
    // reach them: the window comes wholly onto the screen it opens on.
    r = ui::BoundsOnScreen(*form, r);
    // A centring position is switched to poDesigned so the restored rectangle is used as it is.
    if ((form->Position() == poScreenCenter || form->Position() == poDesktopCenter) &&
        !(form->ComponentState() & csDesigning))
        form->SetPosition(poDesigned);
    form->SetBoundsRect(r);
}

// False when the state is left to the application (minimised main form).
bool ReadState(TCustomForm* form, TObject* ini, const std::string& section)
{
    TWindowState state = wsNormal;
    // The default when no show command is stored is maximised for an MDI main form, or for a
    // normal main form with the default position; otherwise it is normal.
    if (IsMainFormOrNone(form) &&
        (form->FormStyle() == fsMDIForm || (form->FormStyle() == fsNormal && form->Position() == poDefault)))
        state = wsMaximized;
    // Show commands 1, 5 and 9 mean normal, 2, 6 and 7 mean minimised, and 3 means maximised. Any
    // other value, including 0 for a missing key, keeps the default.
    switch (IniReadInteger(ini, section, "ShowCmd", 0)) {
    case 1:
    case 5:
    case 9: state = wsNormal; break;
    case 2:
    case 6:
    case 7: state = wsMinimized; break;
    case 3: state = wsMaximized; break;
    default: break;
    }
    if (state == wsMinimized && IsMainFormOrNone(form)) {
        // The application goes to the task bar, not the form; once the
        // form is up, so the message loop does it.
        form->SetWindowState(wsNormal);
        TThread::Queue(nullptr, [] {
            if (Application)
                Application->Minimize();
        });
        // Returning false makes ReadPlacementRecord skip the Update.
        return false;
    }
    form->SetWindowState(state);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The placement record

namespace Placemnt {

std::string ScreenSizeSuffix()
{
    // With no Screen the suffix is "(0x0)".
    int width = Screen ? Screen->Width() : 0;
    int height = Screen ? Screen->Height() : 0;
    return "(" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

void WritePlacementRecord(TCustomForm* Form, TObject* IniObject, const std::string& Section)
{
    int32_t flags = 0;
    // Only a minimised MDI child gets the SetMinPosition flag.
    if (Form->FormStyle() == fsMDIChild && Form->WindowState() == wsMinimized)
        flags |= SetMinPosition;
    IniWriteInteger(IniObject, Section, "Flags", flags);
    IniWriteInteger(IniObject, Section, "ShowCmd", ShowCommandOf(Form));
    IniWriteInteger(IniObject, Section, "PixelsPerInch", Screen ? Screen->PixelsPerInch : 96);
    // MinMaxPos always holds the no-position marker; on reading it only shows that a record
    // exists.
    WritePlacementValue(IniObject, Section, "MinMaxPos", NoMinMaxPosition);
    // A maximised window's bounds are the screen's: the normal rectangle is
    // the one it comes back to.
    TRect r = Form->RestoredBounds();
    WritePlacementValue(IniObject, Section, "NormPos", FourNumbers(r.Left, r.Top, r.Right, r.Bottom));
}

void ReadPlacementRecord(TCustomForm* Form, TObject* IniObject, const std::string& Section, bool LoadState,
                         bool LoadPosition)
{
    if (!LoadState && !LoadPosition)
        return;
    // Position comes first, so the normal rectangle is in place before a state such as maximised
    // is applied.
    if (LoadPosition)
        ReadPosition(Form, IniObject, Section);
    if (LoadState && !ReadState(Form, IniObject, Section))
        return;
    // When the window already exists, it is brought up to date at once.
    if (Form->HandleAllocated())
        Form->Update();
}

void SaveFormPlacement(TCustomForm* Form, const std::string& IniFileName, bool UseRegistry)
{
    std::unique_ptr<TObject> ini;
    if (UseRegistry)
        ini = std::make_unique<TRegIniFile>(IniFileName);
    else
        ini = std::make_unique<TIniFile>(IniFileName);
    // The section is the form's class name, so all forms of one class share a single record.
    WritePlacementRecord(Form, ini.get(), Form->ClassName());
    // Only INI-file objects are flushed explicitly.
    if (auto* file = dynamic_cast<TCustomIniFile*>(ini.get()))
        file->UpdateFile();
}

void RestoreFormPlacement(TCustomForm* Form, const std::string& IniFileName, bool UseRegistry)
{
    std::unique_ptr<TObject> ini;
    // Restoring opens the registry key for reading only.
    if (UseRegistry)
        ini = std::make_unique<TRegIniFile>(IniFileName, KEY_READ);
    else
        ini = std::make_unique<TIniFile>(IniFileName);
    ReadPlacementRecord(Form, ini.get(), Form->ClassName(), true, true);
}

int32_t NumberOr(const std::string& text, int32_t fallback)
{
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole string must be a number: an empty string, trailing text such as "12px", or a value
    // outside int32 all give the fallback.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

} // namespace Placemnt

// ---------------------------------------------------------------------------
// TWinMinMaxInfo

void TWinMinMaxInfo::Assign(const TPersistent* Source)
{
    auto* other = dynamic_cast<const TWinMinMaxInfo*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // Equal values change nothing and notify no one; sources of any other TPersistent type go to
    // the inherited Assign.
    if (other->values_ == values_)
        return;
    values_ = other->values_;
    if (owner_)
        owner_->MinMaxInfoModified();
}

void TWinMinMaxInfo::SetMinMaxInfo(TIndex Index, int32_t Value)
{
    // The owner is notified only on a real change.
    if (values_[Index] == Value)
        return;
    values_[Index] = Value;
    if (owner_)
        owner_->MinMaxInfoModified();
}

bool TWinMinMaxInfo::DefaultMinMaxInfo() const
{
    // True only when every value is zero.
    return std::all_of(values_.begin(), values_.end(), [](int32_t v) { return v == 0; });
}

// ---------------------------------------------------------------------------
// TIniLink

TIniLink::~TIniLink()
{
    // The events are cleared before the link leaves its storage, so no save or load handler can
    // reach it during removal.
    OnSave = nullptr;
    OnLoad = nullptr;
    SetStorage(nullptr);
}

void TIniLink::SetStorage(TFormPlacement* Value)
{
    if (Value == storage_)
        return;
    // The link leaves the old storage before joining the new one; a null Value only leaves.
    if (storage_)
        storage_->RemoveLink(this);
    if (Value)
        Value->AddLink(this);
}

TObject* TIniLink::IniObject() const { return storage_ ? storage_->GetIniFile() : nullptr; }

std::string TIniLink::RootSection() const
{
    // With no storage or an empty section name the root is empty; otherwise it is the section name
    // followed by a backslash.
    return storage_ && !storage_->IniSection.empty() ? storage_->IniSection + "\\" : std::string();
}

void TIniLink::SaveToIni()
{
    // The handlers do the saving and loading; with none assigned, these calls do nothing.
    if (OnSave)
        OnSave(this);
}

void TIniLink::LoadFromIni()
{
    if (OnLoad)
        OnLoad(this);
}
