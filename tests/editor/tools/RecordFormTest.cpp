/*
 * Drives the recording form on a fixed test clock: a timer tick shows the time elapsed since the
 * form was made, and the stop button stops the timer and closes the form, which frees itself once
 * messages are processed.
 */
#include "editor/tools/RecordForm.h"

#include <gtest/gtest.h>

#include "platform/rtl/Clock.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

namespace {

TEST(RecordForm, ShowsTheTimeSinceItWasMadeAndClosesOnTheStopButton)
{
    rtl::SetClockForTests(5000);
    auto* form = new TRecordForm(nullptr);
    EXPECT_EQ(form->Caption(), "Soundaufnahme");
    EXPECT_EQ(form->StopButton->Caption(), "Aufnahme stoppen");
    // 62345 ms after creation is 1 min, 2 s and 345 ms, which gives 00:01:02:345.
    rtl::AdvanceClockForTests(62345);
    form->Timer1Timer(form->Timer1);
    EXPECT_EQ(form->TimeLabel->Caption(), "00:01:02:345");

    bool freed = false;
    form->OnDestroy = [&](TObject*) { freed = true; };
    form->Show();
    form->StopButton->Click();
    EXPECT_FALSE(form->Timer1->Enabled());
    rtl::ResetClock();
    Application->ProcessMessages();
    EXPECT_TRUE(freed) << "the window frees itself once closed";
}

} // namespace
