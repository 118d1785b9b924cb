/*
 * Decides when a slide show moves on and to which slide, leaving all drawing to its window. The
 * window's step timer calls DiaTimerTimer, which runs StepCheck. StepCheck asks SlideWaits whether
 * the slide on screen is still held by its pause, its sound or the paused state. When the slide is
 * due, it restarts StepStart and steps through NextDia into StepDia. StepDia moves the position
 * past hidden slides, asks OnShowEnd at a wrap, reports the slide through OnShowSlide and turns
 * the timer back on. The timer is only a pair of fields: the window learns of each change through
 * OnTimerChange and must run its own timer as they say.
 */
#include "core/ShowStepper.h"

#include "core/VisteloNPics.h"
#include "platform/rtl/Clock.h"

namespace {

// Clears a flag when the scope ends, also by an exception.
class TFlagScope {
public:
    // Sets the flag for as long as the scope lives; DiaTimerTimer uses this to tell a nested tick
    // from a fresh one.
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    // Copying is deleted so that one flag is cleared by exactly one destructor.
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

void TShowStepper::SetTimerEnabled(bool Enabled)
{
    // Only a real change reaches OnTimerChange, so repeated calls with the same value do not make
    // the window restart its timer.
    if (timerEnabled_ == Enabled)
        return;
    timerEnabled_ = Enabled;
    if (OnTimerChange)
        OnTimerChange();
}

void TShowStepper::SetTimerInterval(unsigned Interval)
{
    if (timerInterval_ == Interval)
        return;
    timerInterval_ = Interval;
    if (OnTimerChange)
        OnTimerChange();
}

void TShowStepper::SetPaused(bool Paused)
{
    // Unlike the timer setters, this reports every call, even when the value did not change.
    paused_ = Paused;
    if (OnRunningChange)
        OnRunningChange();
}

void TShowStepper::TakeOver(TVistelo* AShow, bool Running)
{
    // The timer goes off first so that no tick steps while the show and its position are replaced;
    // AShow must not be null, since its CurrentIndex is written at once.
    SetTimerEnabled(false);
    halted_ = false;
    Show = AShow;
    Show->CurrentIndex = -1;
    // The first tick shows the first slide at once.
    SetTimerInterval(1);
    // A StepStart of 0 makes SlideWaits treat the slide as due whatever its pause.
    StepStart = 0;
    SetTimerEnabled(Running);
    SetPaused(!Running);
}

// ---------------------------------------------------------------------------
// Timing

std::int32_t TShowStepper::SlidePause(const TPicInfoObject& Pic) const
{
    // A slide pause of -1 takes the show's pause: with Show->Pause 3000, a slide with -1 waits
    // 3000 ms and a slide with 500 waits 500 ms.
    return Pic.Pause == -1 ? Show->Pause : Pic.Pause;
}

bool TShowStepper::SlideWaits() const
{
    const TPicInfoObject* pic = Show ? Show->Dia() : nullptr;
    bool due = true;
    // The unsigned 32-bit subtraction stays right across the tick counter's wrap: with StepStart
    // 0xFFFFFF00 and a current tick of 0x100 it gives 512 before the signed comparison.
    if (pic && StepStart != 0)
        due = static_cast<std::int64_t>(GetTickCount() - StepStart) >= SlidePause(*pic);
    // While the pause has not passed, the slide waits whether or not a sound plays and whether or
    // not the show is paused.
    if (!due)
        return true;
    // Without a slide at the position there is nothing to hold, so the step goes ahead.
    if (!pic)
        return false;
    // The sound holds the slide only when the slide is synchronised, the wait was not released and
    // the handler says the sound plays; without a handler the sound counts as finished.
    const bool soundHolds = !SoundWaitReleased && pic->SynchronizeWithSound != ssNoSync && SlideSoundPlaying &&
        SlideSoundPlaying();
    return soundHolds || paused_;
}

void TShowStepper::StepCheck()
{
    if (SlideWaits()) {
        // A waiting slide is checked every StepInterval ms, which replaces the 1 ms interval that
        // TakeOver or NextStepAtOnce set.
        SetDiaTimerInterval();
        if (OnWait)
            OnWait();
        return;
    }
    // The release is cleared before the step, and StepDia sets it again for a slide without sound.
    SoundWaitReleased = false;
    SetTimerEnabled(false);
    // StepStart is taken before the step, so the next slide's pause counts from this tick.
    StepStart = GetTickCount();
    NextDia(true);
}

void TShowStepper::DiaTimerTimer()
{
    // A halted stepper ignores ticks that were already queued.
    if (halted_)
        return;
    // The wait pumps messages, and a sound's end may ask for a check from
    // inside it: such a nested request runs once the check in progress is done.
    if (inStepCheck_) {
        stepCheckAgain_ = true;
        return;
    }
    TFlagScope running(inStepCheck_);
    // The loop repeats once for each request made during a check, and stops when the window is
    // closing.
    do {
        stepCheckAgain_ = false;
        StepCheck();
    } while (stepCheckAgain_ && !ExitRequested);
}

void TShowStepper::NextStepAtOnce()
{
    // The 1 ms interval together with StepStart 0 lets the next tick step without waiting out the
    // slide's pause.
    SetTimerInterval(1);
    StepStart = 0;
}

void TShowStepper::ContinueStepping()
{
    // Clearing the halt comes before the timer is turned on, so the next StepDia may switch the
    // timer on again.
    halted_ = false;
    SetDiaTimerInterval();
    SetTimerEnabled(true);
    StepStart = GetTickCount();
}

void TShowStepper::Halt()
{
    // With halted_ set, StepDia leaves the timer off even after a step it takes.
    halted_ = true;
    SetTimerEnabled(false);
}

void TShowStepper::Pause()
{
    SetTimerEnabled(false);
    SetPaused(true);
}

void TShowStepper::Start()
{
    // Start lifts a halt as well as the pause, and restarts StepStart so the slide on screen gets
    // its whole pause.
    halted_ = false;
    SetPaused(false);
    StepStart = GetTickCount();
    SetTimerEnabled(true);
}

// ---------------------------------------------------------------------------
// Steps

void TShowStepper::NextDia(bool Draw) { StepDia(true, Draw); }

void TShowStepper::PrevDia() { StepDia(false, true); }

void TShowStepper::StepNow()
{
    StepStart = GetTickCount();
    NextDia(true);
}

void TShowStepper::StepDia(bool Forward, bool Draw)
{
    // The timer stays off during the step and is turned on again only after a slide was found, and
    // only when the show is neither paused nor halted.
    SetTimerEnabled(false);
    if (ExitRequested || !Show)
        return;
    const std::int32_t from = Show->CurrentIndex;
    // A position set from outside is shown as it stands; only otherwise does the step move the
    // position.
    const bool advance = !PositionSet;
    bool found = true;
    if (advance) {
        if (Forward)
            FindNextPic(found, true);
        else
            FindPrevPic(found);
        // At a wrap OnShowEnd decides; without a handler, found stays false and nothing is drawn,
        // so the timer stays off and only its interval is reset.
        if (!found)
            found = OnShowEnd && OnShowEnd(Forward);
    }
    if (found) {
        // The end of the show, or a position set from outside, may leave the
        // position on a hidden slide: the step goes on to the next one shown.
        if (!SkipHiddenSlides(Forward) && !StepOverUnmarked(from, advance, Forward)) {
            // Nothing in the show may be shown: waiting would loop for ever.
            if (OnNothingToShow)
                OnNothingToShow();
            return;
        }
        // pic is not null here, because both position helpers return true only when Dia() gives a
        // slide.
        const TPicInfoObject* pic = Show->Dia();
        PositionSet = false;
        if (Draw && OnShowSlide)
            OnShowSlide();
        if (!paused_ && !halted_)
            SetTimerEnabled(true);
        // A slide without sound releases the sound wait at once, so only its pause holds it.
        SoundWaitReleased = pic->Sound.empty();
        // Runs only while the marker is -1: a show that does not start immediately is paused after
        // its first slide, and setting the marker to 0 keeps this from repeating.
        if (FirstStepMarker == -1) {
            if (!Show->StartImmediately)
                Pause();
            FirstStepMarker = 0;
        }
    }
    // Every step that reaches this line, whether or not it found a slide, leaves the interval at
    // StepInterval.
    SetDiaTimerInterval();
}

void TShowStepper::SetVisteloPos(std::int32_t Pos, bool Step)
{
    // A Pos of -1 and a missing show leave everything unchanged.
    if (Pos == -1 || !Show)
        return;
    // In a shuffled show Pos is a picture index and is turned into the position whose order entry
    // equals it; when no entry matches, Pos is used as a position unchanged.
    if (Show->RandomOrder) {
        for (std::int32_t position = 0; position < Show->Count; ++position) {
            if (Show->GetOrder(position) == Pos) {
                Pos = position;
                break;
            }
        }
    }
    if (OnPositionJump)
        OnPositionJump();
    Show->CurrentIndex = Pos;
    // The flag makes the next StepDia show this position without advancing past it.
    PositionSet = true;
    if (Step)
        StepNow();
}

// ---------------------------------------------------------------------------
// Play order

bool TShowStepper::SkipHiddenSlides(bool Forward)
{
    // At most Count moves are made, so a show whose slides are all hidden ends the loop instead of
    // going round for ever.
    for (int round = 0; round < Show->Count; ++round) {
        const TPicInfoObject* pic = Show->Dia();
        if (!pic || pic->ShowImage)
            break;
        if (Forward)
            Show->Next();
        else
            Show->Prev();
    }
    const TPicInfoObject* pic = Show->Dia();
    return pic && pic->ShowImage;
}

bool TShowStepper::StepOverUnmarked(std::int32_t From, bool Advance, bool Forward)
{
    // Returns false when the option is off or the show is empty, and StepDia then reports
    // OnNothingToShow.
    if (!ShowAllWhenNoneMarked || Show->Count == 0)
        return false;
    // The search ran round the whole show; the step is taken as though
    // every slide were marked.
    Show->CurrentIndex = From;
    if (Advance && Forward)
        Show->Next();
    else if (Advance)
        Show->Prev();
    return Show->Dia() != nullptr;
}

void TShowStepper::FindNextPic(bool& Found, bool Advance)
{
    // Without Advance the search starts with the slide at the position itself.
    Found = Advance ? Show->Next() : true;
    // One step per round while the slide is hidden, stopping at the wrap.
    for (int round = 0; round < Show->Count && Found; ++round) {
        const TPicInfoObject* pic = Show->Dia();
        if (!pic || pic->ShowImage)
            break;
        Found = Show->Next();
    }
}

void TShowStepper::FindPrevPic(bool& Found)
{
    Found = Show->Prev();
    for (int round = 0; round < Show->Count && Found; ++round) {
        const TPicInfoObject* pic = Show->Dia();
        if (!pic || pic->ShowImage)
            break;
        Found = Show->Prev();
    }
}

std::int32_t TShowStepper::FindNextPicNr() const
{
    if (!Show)
        return -1;
    // NextNr works on positions and GetOrder turns a position into a picture index, so a shuffled
    // show is searched in its play order.
    std::int32_t position = Show->NextNr(Show->CurrentIndex);
    for (int round = 0; round < Show->Count; ++round) {
        const TPicInfoObject* pic = Show->GetPicInfo(Show->GetOrder(position));
        if (!pic || pic->ShowImage)
            break;
        position = Show->NextNr(position);
    }
    return Show->GetOrder(position);
}

// The play position turned into a picture index through the show's order; -1 without a show.
std::int32_t TShowStepper::PictureOnScreen() const { return Show ? Show->GetOrder(Show->CurrentIndex) : -1; }
