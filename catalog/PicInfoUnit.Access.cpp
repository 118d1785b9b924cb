// The current-show access layer of unit PicInfoUnit.

#include "catalog/PicInfoUnit.h"

#include "platform/graphics/Font.h"

#include <functional>

namespace PicInfoUnit {

// The mode that every reader and setter switches on. The list modes read PicListAccess and the
// show modes read AccessVistelo. The two catalog modes take their selection count and current item
// from CatalogAccess instead.
TPicInfoAccessMethod PicInfoAccessMethod = paPicListBox;
TVistelo* AccessVistelo = nullptr;
TPicListAccess* PicListAccess = nullptr;
TCatalogAccess* CatalogAccess = nullptr;

namespace {

// Every show-mode branch goes through here, so a show mode without a show raises EPicInfoAccess
// rather than returning a default the way the list modes do.
TVistelo& RequireAccessVistelo()
{
    if (!AccessVistelo)
        throw EPicInfoAccess("AccessVistelo = nil!");
    return *AccessVistelo;
}

// These three tests split the mode along two lines: which container holds the pictures (list or
// show), and whether the catalog holds the selection. paNone passes none of them, so it always
// takes the fallback branch.
bool OverList() { return PicInfoAccessMethod == paPicListBox || PicInfoAccessMethod == paCatalogPicListBoxPicTag; }
bool OverShow() { return PicInfoAccessMethod == paVistelo || PicInfoAccessMethod == paCatalogVistelo; }
bool InCatalog() { return PicInfoAccessMethod == paCatalogPicListBoxPicTag || PicInfoAccessMethod == paCatalogVistelo; }

// A multi-select list reports its own count. A single-select list answers -1, and its current item
// then counts as one selection. For example, ItemIndex 3 gives 1, while ItemIndex -1 gives -1, the
// same answer as having no list at all.
int ListSelCount()
{
    if (!PicListAccess)
        return -1;
    const int count = PicListAccess->SelCount();
    if (count != -1)
        return count;
    // A list with one selected item at most: its current item is the one.
    return PicListAccess->ItemIndex() >= 0 ? 1 : -1;
}

// Selection read from the entry's pfSelected bit. PicSelected uses this for paVistelo as well as
// the catalog modes. An index with no entry counts as unselected.
bool CatalogSelected(int Index)
{
    const TPicInfoObject* entry = GetPicInfoObject(Index);
    return entry && (entry->Flags & pfSelected) != 0;
}

// Runs Change on each picture a setter targets; Change tells whether it
// changed the picture, and any change marks the open show as changed.
void ForEachTarget(const std::function<bool(TPicInfoObject&)>& Change)
{
    // Stays false unless some Change reports a real difference, so a setter that writes equal
    // values marks nothing.
    bool changed = false;
    // With exactly one selection, only PicSelectedIndex's picture is touched, without scanning
    // every index.
    if (PicSelCount() == 1) {
        if (TPicInfoObject* entry = GetPicInfoObject(PicSelectedIndex()))
            changed = Change(*entry);
    } else {
        // A count of 0 or -1 lands here. With nothing selected, no PicSelected test passes and no
        // Change runs.
        const int count = PicCount();
        for (int i = 0; i < count; ++i)
            if (PicSelected(i))
                if (TPicInfoObject* entry = GetPicInfoObject(i))
                    changed = Change(*entry) || changed;
    }
    if (changed)
        MarkShowModified();
}

// Sets Field to Value; true when that changed it.
template <class T, class V> bool Put(T& Field, const V& Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

// Compares name, height, style, charset, pitch and orientation but not colour. A Value that
// differs from a picture's font only in colour therefore changes nothing there, in line with
// SetCommentFont keeping each picture's colour.
bool SameFace(const TFont& A, const TFont& B)
{
    return A.Name() == B.Name() && A.Height() == B.Height() && A.Style() == B.Style() && A.Charset() == B.Charset() &&
        A.Pitch() == B.Pitch() && A.Orientation() == B.Orientation();
}

// Creates a default font on first use so the font setters can always write. The entry owns the
// font through its unique_ptr.
TFont& CommentFontOf(TPicInfoObject& Entry)
{
    if (!Entry.CommentFont)
        Entry.CommentFont = std::make_unique<TFont>();
    return *Entry.CommentFont;
}

} // namespace

void MarkShowModified()
{
    // paCatalogPicListBoxPicTag also counts as OverList, so edits made through the catalog over
    // the list mark the main window's show as well.
    if (OverList() && PicListAccess)
        PicListAccess->MarkModified();
}

// The list modes give the main window's document, or null without a list. The show modes give
// AccessVistelo or raise. paNone gives null.
TVistelo* CurrentVistelo()
{
    if (OverList())
        return PicListAccess ? PicListAccess->Document() : nullptr;
    if (OverShow())
        return &RequireAccessVistelo();
    return nullptr;
}

// Without a list the list modes give 0, while paNone gives -1. A loop of the form i < count runs
// zero times for either.
int PicCount()
{
    if (OverList())
        return PicListAccess ? PicListAccess->Count() : 0;
    if (OverShow())
        return RequireAccessVistelo().Count;
    return -1;
}

TPicInfoObject* GetPicInfoObject(int Index)
{
    if (OverList())
        return PicListAccess && Index >= 0 && Index < PicListAccess->Count() ? PicListAccess->Object(Index) : nullptr;
    if (OverShow())
        return RequireAccessVistelo().GetPicInfo(Index);
    return nullptr;
}

int PicSelCount()
{
    // paVistelo has no selection count and gives -1. Its setters therefore always take
    // ForEachTarget's scan over pfSelected flags, and PicSelectedIndex is always -1 there.
    switch (PicInfoAccessMethod) {
    case paPicListBox: return ListSelCount();
    case paCatalogPicListBoxPicTag:
    case paCatalogVistelo: return CatalogAccess ? CatalogAccess->SelCount() : -1;
    default: return -1;
    }
}

bool PicSelected(int Index)
{
    if (PicInfoAccessMethod == paPicListBox) {
        if (!PicListAccess || Index < 0 || Index >= PicListAccess->Count())
            return false;
        // A single-select list has no per-item selection, so its current item is the selected one.
        if (!PicListAccess->MultiSelect())
            return Index == PicListAccess->ItemIndex();
        return PicListAccess->Selected(Index);
    }
    return PicInfoAccessMethod != paNone && CatalogSelected(Index);
}

bool PicChecked(int Index)
{
    if (PicInfoAccessMethod == paPicListBox)
        return PicListAccess && Index >= 0 && Index < PicListAccess->Count() && PicListAccess->Checked(Index);
    // Outside the list, the check mark is the entry's ShowImage, matching what the list shows as
    // its check mark.
    const TPicInfoObject* entry = PicInfoAccessMethod == paNone ? nullptr : GetPicInfoObject(Index);
    return entry && entry->ShowImage;
}

int PicItemIndex()
{
    switch (PicInfoAccessMethod) {
    case paPicListBox: {
        if (!PicListAccess)
            return -1;
        const int current = PicListAccess->ItemIndex();
        const int selected = PicListAccess->SelCount();
        // A multi-select list with nothing selected reports no current item even while one has the
        // focus. A single-select list's SelCount of -1 does not block its current item.
        if (selected == 0 || current < 0)
            return -1;
        return current;
    }
    case paCatalogPicListBoxPicTag:
    case paCatalogVistelo: return CatalogAccess ? CatalogAccess->ItemIndex() : -1;
    case paVistelo: {
        const TVistelo& show = RequireAccessVistelo();
        return show.GetOrder(show.CurrentIndex);
    }
    default: return -1;
    }
}

void SetPicItemIndex(int Index)
{
    // paVistelo and paNone ignore the call. A catalog over the list moves the catalog's selection,
    // not the list's focus.
    if (PicInfoAccessMethod == paPicListBox && PicListAccess)
        PicListAccess->SetItemIndex(Index);
    else if (InCatalog() && CatalogAccess)
        CatalogAccess->SelectPicture(Index);
}

int PicSelectedIndex()
{
    if (PicSelCount() != 1)
        return -1;
    // For a single-select list, the current item is the selection that ListSelCount counted as
    // one.
    if (PicInfoAccessMethod == paPicListBox && PicListAccess && PicListAccess->SelCount() == -1)
        return PicListAccess->ItemIndex();
    // The current item need not be the selected one (a Ctrl-click can take
    // the selection from it), so the selection is searched.
    const int current = PicItemIndex();
    if (current >= 0 && PicSelected(current))
        return current;
    // Example: a multi-select list whose focus is on 5 while only 2 is selected. PicSelCount is 1,
    // item 5 fails PicSelected, and the scan returns 2.
    const int count = PicCount();
    for (int i = 0; i < count; ++i)
        if (PicSelected(i))
            return i;
    return -1;
}

void SetStretch(bool Value)
{
    // A picture with a size percentage keeps Stretch true. SetStretch(false) then finds nothing to
    // change there and marks nothing.
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Stretch, Value || e.SizePercent != pNone); });
}
void SetCenter(bool Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Center, Value); });
}
void SetShowImage(bool Value, bool MarkChange)
{
    ForEachTarget([&](TPicInfoObject& e) {
        // pfChanged is set only for a picture whose ShowImage really differs. The flag is raised
        // before Put writes the new value.
        if (MarkChange && e.ShowImage != Value)
            e.Flags |= pfChanged;
        return Put(e.ShowImage, Value);
    });
}
void SetProportions(bool Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Proportions, Value); });
}
void SetShowComments(bool Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.ShowComments, Value); });
}
void SetBackgroundColor(TColor Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.BackgroundColor, Value); });
}
void SetCommentAlignment(TCommentAlignment Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.CommentAlignment, Value); });
}
void SetCommentPlacement(TCommentPlacement Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.CommentPlacement, Value); });
}
void SetSound(const std::string& Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Sound, Value); });
}
void SetSynchronizeWithSound(TSoundSync Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.SynchronizeWithSound, Value); });
}
void SetRepeatSound(bool Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.RepeatSound, Value); });
}
void SetDontStopSound(bool Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.DontStopSound, Value); });
}
void SetPause(std::int32_t Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Pause, Value); });
}
void SetPlacement(TSpecialPlacement Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Placement, Value); });
    // Runs as a second pass over the same targets after Placement is written. Its own change, if
    // any, marks the show separately.
    if (Value == spUser)
        SetStretch(true);
}
void SetSizePercent(TSizePercent Value)
{
    ForEachTarget([&](TPicInfoObject& e) {
        // pNone never clears Stretch. A percentage sets Stretch before SizePercent is written, and
        // both Puts always run, so either change reports the picture as changed.
        const bool stretched = Value != pNone && Put(e.Stretch, true);
        return Put(e.SizePercent, Value) || stretched;
    });
}
void SetCommentUserPlacement(const TPlacementRectExt& Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.CommentUserPlacement, Value); });
}
void SetPicPlacement(const TPlacementRectExt& Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.PicPlacement, Value); });
}
void SetKeywords(const std::string& Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Keywords, Value); });
}
void SetComments(const std::string& Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Comments, Value); });
}
void SetBlending(std::int32_t Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.Blending, Value); });
}
void SetCommentEffects(TCommentEffects Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.CommentEffects, Value); });
}
void SetEffectColor1(TColor Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.EffectColor1, Value); });
}
void SetEffectColor2(TColor Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.EffectColor2, Value); });
}
void SetCommentFont(const TFont& Value)
{
    ForEachTarget([&](TPicInfoObject& e) {
        // A picture that had no font gets one created. It is always assigned, even when the new
        // default font already matches Value.
        const bool hadFont = e.CommentFont != nullptr;
        TFont& font = CommentFontOf(e);
        if (hadFont && SameFace(font, Value))
            return false;
        // The colour is read before Assign, which would overwrite it. A newly created font keeps
        // its default colour.
        const TColor ownColor = font.Color();
        font.Assign(Value);
        font.SetColor(ownColor);
        return true;
    });
}
void SetCommentFontColor(TColor Value)
{
    ForEachTarget([&](TPicInfoObject& e) {
        // This may create a font. If that default font's colour already equals Value, the picture
        // is reported unchanged even though a font was added.
        TFont& font = CommentFontOf(e);
        if (font.Color() == Value)
            return false;
        font.SetColor(Value);
        return true;
    });
}
void SetCommentFontHeight(std::int32_t Value)
{
    ForEachTarget([&](TPicInfoObject& e) { return Put(e.CommentFontHeight, Value); });
}

} // namespace PicInfoUnit
