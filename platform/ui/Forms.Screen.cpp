// The screen: its size and work area, the cursors of the application.

#include "platform/ui/Forms.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Setters.h"
#include "platform/ui/Backend.h"

namespace {

// Shared show/hide count for the application cursor: it starts at 0 and the cursor is hidden while
// the count is below zero.
int cursorCounter = 0;

void ApplyApplicationCursor()
{
    // Before Screen exists, the shape falls back to crDefault.
    ui::backend::ShowApplicationCursor(cursorCounter < 0, Screen ? Screen->Cursor() : crDefault);
}

} // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) { }

TScreen::~TScreen() = default;

int TScreen::Width() const { return ui::backend::ScreenRect(false).Width(); }

int TScreen::Height() const { return ui::backend::ScreenRect(false).Height(); }

TRect TScreen::WorkAreaRect() const { return ui::backend::ScreenRect(true); }

std::vector<TRect> TScreen::MonitorRects() const { return ui::backend::ScreenRects(); }

void TScreen::SetCursor(TCursor Value)
{
    if (rtl::AssignIfChanged(cursor_, Value))
        ApplyApplicationCursor();
}

std::uintptr_t TScreen::Cursors(int Index) const
{
    auto it = cursors_.find(Index);
    if (it != cursors_.end())
        return it->second;
    // Built-in shapes answer with their own number; unknown ones with the arrow.
    return Index <= 0 && Index >= crSizeAll ? static_cast<std::uintptr_t>(static_cast<std::intptr_t>(Index))
                                            : static_cast<std::uintptr_t>(static_cast<std::intptr_t>(crArrow));
}

// A registered handle replaces any earlier one for that index and takes precedence over the
// built-in answer in Cursors.
void TScreen::SetCursors(int Index, std::uintptr_t Handle) { cursors_[Index] = Handle; }

TCustomForm* TScreen::Forms(int Index) const
{
    if (Index < 0 || Index >= FormCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return forms_[static_cast<size_t>(Index)];
}

void TScreen::AddForm(TCustomForm* Form) { forms_.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form)
{
    // Also clears the active form, so ActiveForm never points at a form no longer in the list.
    std::erase(forms_, Form);
    if (activeForm_ == Form)
        activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form)
{
    // Moves the form to the front, adding it if absent: with forms A, B, C, activating C gives C,
    // A, B.
    activeForm_ = Form;
    // The most recently active form comes first.
    std::erase(forms_, Form);
    forms_.insert(forms_.begin(), Form);
}

namespace ui {

// Only a change of sign reapplies the cursor: 0 to -1 hides it, -1 to -2 does nothing, and two
// shows are then needed to bring it back.
int ShowCursor(bool Show)
{
    int before = cursorCounter;
    cursorCounter += Show ? 1 : -1;
    if ((before < 0) != (cursorCounter < 0))
        ApplyApplicationCursor();
    return cursorCounter;
}

// Answers only SPI_GETWORKAREA, writing the work area into Param as a TRect; other actions or a
// null Param return false.
bool SystemParametersInfo(UINT Action, UINT, void* Param, UINT)
{
    if (Action != SPI_GETWORKAREA || !Param)
        return false;
    *static_cast<TRect*>(Param) = Screen->WorkAreaRect();
    return true;
}

} // namespace ui
