/*
 * Writes the picture options dialog's result into the current picture. The dialog's copy of the
 * entry, and values read straight from its controls, are compared field by field with the entry,
 * and each difference is passed to the matching PicInfoUnit setter. The result tells whether a
 * counted setter ran, which the dialog reports as applied.
 */
#include "editor/app/ExtPicPrefsApply.h"

#include "catalog/PicInfoUnit.h"
#include "editor/app/VisteloSetup.h"
#include "platform/graphics/Font.h"

using namespace PicInfoUnit;

namespace ExtPicPrefsApply {

namespace {

bool SameFace(const TFont* A, const TFont* B)
{
    // Two missing fonts count as the same, and one missing font as different.
    if (!A || !B)
        return A == B;
    // Colour is left out here; it is compared on its own through FontColor.
    return A->Name() == B->Name() && A->Size() == B->Size() && A->Style() == B->Style();
}

// A picture without a comment font counts as black, so a black control colour is no change for it.
TColor FontColor(const TPicInfoObject& Entry) { return Entry.CommentFont ? Entry.CommentFont->Color() : clBlack; }

} // namespace

bool ApplyChanges(const TPicInfoObject& Entry, const TPicInfoObject& Copy, const TControlValues& Controls)
{
    bool changed = false;
    // The setter runs only when the value differs, and only then is changed set. The result is
    // therefore true exactly when at least one step wrote something.
    auto step = [&changed](bool differs, auto&& set) {
        if (!differs)
            return;
        set();
        changed = true;
    };

    step(Copy.Sound != Entry.Sound, [&] { SetSound(Copy.Sound); });
    step(Copy.SynchronizeWithSound != Entry.SynchronizeWithSound,
         [&] { SetSynchronizeWithSound(Copy.SynchronizeWithSound); });
    step(Copy.RepeatSound != Entry.RepeatSound, [&] { SetRepeatSound(Copy.RepeatSound); });
    step(Copy.DontStopSound != Entry.DontStopSound, [&] { SetDontStopSound(Copy.DontStopSound); });
    // Without a delay of its own the picture stores -1, so only a stored value other than -1 is
    // reset.
    if (Controls.UserDelay)
        step(Controls.Delay != Entry.Pause, [&] { SetPause(Controls.Delay); });
    else
        step(Entry.Pause != -1, [] { SetPause(-1); });
    step(Copy.Placement != Entry.Placement, [&] { SetPlacement(Copy.Placement); });
    step(Copy.CommentEffects != Entry.CommentEffects, [&] { SetCommentEffects(Copy.CommentEffects); });
    step(Controls.EffectColor1 != Entry.EffectColor1, [&] { SetEffectColor1(Controls.EffectColor1); });
    step(Controls.EffectColor2 != Entry.EffectColor2, [&] { SetEffectColor2(Controls.EffectColor2); });
    // Without a font from the controls, the font is left as it is.
    if (Controls.Font)
        step(!SameFace(Controls.Font, Entry.CommentFont.get()), [&] { SetCommentFont(*Controls.Font); });
    step(Controls.FontColor != FontColor(Entry), [&] { SetCommentFontColor(Controls.FontColor); });
    if (Controls.PixelHeight) {
        step(Controls.PixelHeightValue != Entry.CommentFontHeight,
             [&] { SetCommentFontHeight(Controls.PixelHeightValue); });
    } else if (Entry.CommentFontHeight != -1) {
        // Going back to the font's own size alone shows nothing new in the list.
        SetCommentFontHeight(-1);
    }
    // The placement kind and its rectangle are always written together when either of them
    // differs.
    step(Copy.CommentPlacement != Entry.CommentPlacement ||
             !VisteloSetup::EqualPlacementRects(Copy.CommentUserPlacement, Entry.CommentUserPlacement),
         [&] {
             SetCommentPlacement(Copy.CommentPlacement);
             SetCommentUserPlacement(Copy.CommentUserPlacement);
         });
    // The size edits write into PicPlacement, so a new size mode carries the rectangle along with
    // it.
    step(Copy.SizePercent != Entry.SizePercent, [&] {
        SetSizePercent(Copy.SizePercent);
        SetPicPlacement(Copy.PicPlacement);
    });
    step(Copy.Placement != Entry.Placement || !VisteloSetup::EqualPlacementRects(Copy.PicPlacement, Entry.PicPlacement),
         [&] {
             SetPlacement(Copy.Placement);
             SetPicPlacement(Copy.PicPlacement);
         });
    return changed;
}

} // namespace ExtPicPrefsApply
