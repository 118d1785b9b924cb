/*
 * Derives the picture panel's display state from a picture record and the list state: glyph names
 * for the sound, comment font, pause and placement buttons, whether stretching can be toggled, and
 * which menu groups are enabled. It also holds small list and pane calculations: the drop index
 * for a moved item, the autoscroll step near the list's edges and a pane size after a resize. Each
 * function reads only its arguments or the command table and changes nothing.
 */
#include "editor/app/PicturePanel.h"

#include "catalog/EditorCommands.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Font.h"

#include <algorithm>

namespace PicturePanel {

namespace {

// The placement that fills the window (its own stretching).
constexpr int FillPlacement = 9;

} // namespace

bool CommentFormatIsDefault(const TPicInfoObject& Picture)
{
    // A missing comment font counts as a changed format; otherwise every listed attribute must
    // equal its fixed value for the format to count as default.
    const TFont* font = Picture.CommentFont.get();
    return font && font->Name() == "Arial" && font->Size() == 14 && Picture.CommentFontHeight == -1 &&
        font->Style() == TFontStyles{} && font->Color() == TColor(0xFFFFFF) && Picture.CommentPlacement != cpUser &&
        Picture.CommentEffects == ceBorder && Picture.EffectColor1 == 0 && Picture.EffectColor2 == 0;
}

TPanelGlyphs PanelGlyphs(const TPicInfoObject& Picture)
{
    TPanelGlyphs glyphs;
    if (Picture.Sound.empty())
        glyphs.Sound = "SpeakerRed";
    else
        glyphs.Sound = Picture.SynchronizeWithSound != ssNoSync ? "SpeakerGreenS" : "SpeakerGreen";
    glyphs.Font = CommentFormatIsDefault(Picture) ? "ARed" : "AGreen";
    glyphs.Sleep = Picture.Pause != -1 ? "SleepGreen" : "SleepRed";
    // Green when either a placement or a size percentage is set.
    glyphs.SpecPlacement = Picture.Placement != 0 || Picture.SizePercent != pNone ? "LandScapeGreen" : "LandScapeRed";
    return glyphs;
}

bool StretchSwitchable(const TPicInfoObject& Picture)
{
    return Picture.SizePercent == pNone && Picture.Placement != FillPlacement && Picture.ShowImage;
}

TMenuEnabling MenuEnabling(const TListState& State)
{
    // The command table's groups decide.
    const TCommandState state{
        .Count = State.Count, .Selected = State.Selected, .SortMode = State.SortMode, .HasTarget = State.HasTarget};
    TMenuEnabling enabling;
    // Each flag asks whether the enabling group of one representative command holds for the state;
    // the popup flag tests the target group directly.
    enabling.PictureCommands = IsEnabled(Command(ccDeletePictures).Enabling, state);
    enabling.MarkCommands = IsEnabled(Command(ccMarkAll).Enabling, state);
    enabling.ListCommands = IsEnabled(Command(ccStartShow).Enabling, state);
    enabling.PopupCommands = IsEnabled(egTarget, state);
    enabling.Assistants = IsEnabled(Command(ccCDAssistant).Enabling, state);
    enabling.PictureOptions = IsEnabled(Command(ccPicturePrefsMenu).Enabling, state);
    return enabling;
}

// Example: moving item 5 onto 2 gives 3, while moving 2 onto 5 gives 5.
int SortDropIndex(int Source, int Target) { return Target < Source ? Target + 1 : Target; }

TScrollStep ScrollTick(int X, int Y, int ClientWidth, int ClientHeight, int ItemHeight, unsigned Interval)
{
    TScrollStep step;
    const bool across = X >= 0 && X < ClientWidth;
    // The top band is tested first, so where the two bands overlap in a short list, scrolling goes
    // up.
    if (across && Y >= 0 && Y <= ItemHeight)
        step.Scroll = -1;
    else if (across && Y >= ClientHeight - ItemHeight && Y <= ClientHeight)
        step.Scroll = 1;
    if (step.Scroll == 0)
        return step;
    step.Tag = 1;
    // Scrolling speeds up by halving intervals above 50: 200 becomes 100, while 40 stays 40.
    step.Interval = Interval > 50 ? Interval / 2 : Interval;
    return step;
}

int FirstPaneAfterResize(int FirstSize, int SecondSize, int SecondLimit)
{
    if (SecondSize >= SecondLimit)
        return FirstSize;
    // The first pane gives up the second pane's shortfall, but never goes below zero: sizes 300
    // and 80 with a limit of 120 give 260.
    return std::max(0, FirstSize - (SecondLimit - SecondSize));
}

} // namespace PicturePanel
