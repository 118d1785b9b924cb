// The show options dialog: filling the controls from the show, the enabling
// rules, the reference-size rules and writing back on OK.

#include "editor/app/DiaOptionsDlg.h"

#include <array>

#include "core/Blendings.h"
#include "core/PictureLoading.h"
#include "core/Tools.h"
#include "core/VisteloNPics.h"
#include "editor/app/MarkListBox.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

namespace {

// The effect of a transition list item.
constexpr int FirstListedEffect = 2;

// The end-action radio buttons, in the order of the end actions.
std::array<TRadioButton*, 6> EndActionRadios(const TDiaOptionsDlg& Dialog)
{
    return {Dialog.AutoRepeatCheck,    Dialog.AutoLoadNextVisteloCheck, Dialog.ExitImmediatelyCheck,
            Dialog.RepeatVisteloCheck, Dialog.RepeatOrLoadVisteloCheck, Dialog.RepeatOrNextVisteloCheck};
}

// Puts the value into the field when they differ; true when they did.
template <class T> bool Put(T& Field, const T& Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

// The music list as the show keeps it and the player counts it: one file a
// line, each ending in CR LF.
std::string MusicText(TMarkListBox& List) { return List.Items().Text(); }

// A list that differs only by the CR LF its last line lacked (a show from
// elsewhere) is no change of the user's.
bool PutMusic(std::string& Field, const std::string& Music)
{
    return Tools::TerminatedLines(Field) != Music && Put(Field, Music);
}

int CheckedEndAction(const TDiaOptionsDlg& Dialog)
{
    const std::array<TRadioButton*, 6> radios = EndActionRadios(Dialog);
    for (size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->Checked())
            return static_cast<int>(i);
    return deAutoRepeat;
}

} // namespace

void TDiaOptionsDlg::BindShow()
{
    TVistelo& show = document_;
    bindings_.Number(PauseSpinEdit, show.Pause);
    // Through its setter, which orders the pictures anew.
    bindings_.Check(RandomOrderCheck,
                    {[&show] { return show.RandomOrder; }, [&show](const bool& On) { show.SetRandomOrder(On); }});
    bindings_.Check(ShowNoDescriptionCheck, show.ShowNoDescription);
    bindings_.Check(PlayMusicCheck, show.PlayMusic);
    bindings_.Custom(
        {MusicFileNamesListBox}, [this] { MusicFileNamesListBox->Items().SetText(document_.MusicFileNames); },
        [this] { return PutMusic(document_.MusicFileNames, MusicText(*MusicFileNamesListBox)); });
    bindings_.Check(AutoRewindCheck, show.AutoRewind);
    bindings_.Check(AutoStartMusicCheck, show.AutoStartMusic);
    bindings_.Check(AutoStartSoundCheck, show.AutoStartSound);
    bindings_.Check(StopSoundBeforeBlendingCheck, show.StopSoundBeforeBlending);
    bindings_.Check(ShowCommentsBoxCheck, show.ShowCommentsBox);
    bindings_.Check(StartFullScreenCheck, show.StartFullScreen);
    bindings_.Check(ShowNavigationBarCheck, show.ShowNavigationBar);
    bindings_.Check(StartVisteloImmediatelyCheck, Negated(show.StartImmediately));
    bindings_.Check(ShowFilenameInNavigationBarCheck, show.ShowFilenameInNavigationBar);
    // Switched off, the sizes are measured again when it is next switched on.
    bindings_.Check(ScaleFontToScreenCheck,
                    {[&show] { return show.ScaleFontToScreen; },
                     [&show](const bool& On) {
                         if (show.ScaleFontToScreen && !On)
                             show.ReferenceWidth = show.ReferenceHeight = -1;
                         show.ScaleFontToScreen = On;
                     }});
    bindings_.Check(ShowPleaseWaitCheck, show.ShowPleaseWait);
    bindings_.Radios({NoLogoCheck, StdLogoCheck, UserLogoCheck}, BoundEnum(show.Logo), lStdLogo);
    bindings_.Custom(
        {LogoFilenameEdit}, [this] { ShowLogoFilename(); },
        [this] { return Put(document_.LogoFilename, LogoFilenameEdit->FileName()); });
    bindings_.Number(LogoPauseEdit, show.LogoPause);
    const std::array<TRadioButton*, 6> ends = EndActionRadios(*this);
    bindings_.Radios({ends.begin(), ends.end()}, BoundEnum(show.EndAction));
    bindings_.Check(ManualExitTooCheck, show.ManualExitToo);
    bindings_.Check(DontBreakMusicCheck, show.DontBreakMusic);
    bindings_.Check(UseBlendingsCheck, show.UseBlendings);
    bindings_.Custom(
        {RandomBlendingsListBox}, [this] { FillRandomBlendings(); }, [this] { return StoreRandomBlendings(); });
    bindings_.Custom(
        {DiaInfoThumbnailPaintBox}, [this] { CopyInfoPicture(); }, [this] { return StoreInfoPicture(); });
    bindings_.Text(VisteloInfoMemo, show.InfoText);
    bindings_.Text(VisteloInfoTitleEdit, show.InfoTitle);
    bindings_.Text(AboutVisteloMemo, show.AboutText);
}

void TDiaOptionsDlg::FormActivate()
{
    filling_ = true;
    bindings_.Show();
    MusicFileNamesListBoxClick();
    EnableControls();
    ShowInfoPictureState();
    filling_ = false;
}

void TDiaOptionsDlg::ShowLogoFilename()
{
    // A logo whose file is missing keeps its stored name: showing the empty
    // resolved name would lose it on OK.
    const std::string logo = PictureLoading::RelFileName(document_.LogoFilename, showFile_);
    LogoFilenameEdit->SetText(FilenameEdit::QuoteFileName(logo.empty() ? document_.LogoFilename : logo));
}

void TDiaOptionsDlg::CopyInfoPicture()
{
    if (document_.InfoPicture) {
        infoPicture_ = std::make_unique<TJPEGImage>();
        infoPicture_->Assign(document_.InfoPicture.get());
    } else {
        infoPicture_.reset();
    }
}

bool TDiaOptionsDlg::StoreInfoPicture()
{
    if (!infoPictureChanged_)
        return false;
    if (infoPicture_) {
        document_.InfoPicture = std::make_unique<TJPEGImage>();
        document_.InfoPicture->Assign(infoPicture_.get());
    } else {
        document_.InfoPicture.reset();
    }
    return true;
}

void TDiaOptionsDlg::FillRandomBlendings()
{
    for (int i = 0; i < RandomBlendingsListBox->Items().Count(); ++i) {
        const size_t effect = static_cast<size_t>(i + FirstListedEffect);
        RandomBlendingsListBox->SetChecked(
            i, effect < Blendings::RandomBlendings.size() && Blendings::RandomBlendings[effect]);
    }
}

bool TDiaOptionsDlg::StoreRandomBlendings()
{
    bool changed = false;
    for (int i = 0; i < RandomBlendingsListBox->Items().Count(); ++i) {
        const size_t effect = static_cast<size_t>(i + FirstListedEffect);
        if (effect < Blendings::RandomBlendings.size())
            changed = Put(Blendings::RandomBlendings[effect], RandomBlendingsListBox->GetChecked(i)) || changed;
    }
    return changed;
}

void TDiaOptionsDlg::EnableControls()
{
    MusicPanel->SetEnabled(PlayMusicCheck->Checked());
    RandomblendingsPanel->SetEnabled(UseBlendingsCheck->Checked());
    LogoPausePanel->SetEnabled(!NoLogoCheck->Checked());
    LogoFilenamePanel->SetEnabled(UserLogoCheck->Checked());
    const int action = CheckedEndAction(*this);
    ManualExitTooCheck->SetEnabled(action == deRepeatVistelo || action == deRepeatOrLoadVistelo ||
                                   action == deRepeatOrNextVistelo);
    DontBreakMusicCheck->SetEnabled(action == deAutoLoadNextVistelo || action == deRepeatOrLoadVistelo ||
                                    action == deRepeatOrNextVistelo);
}

void TDiaOptionsDlg::ScaleFontToScreenCheckClick()
{
    if (filling_ || !ScaleFontToScreenCheck->Checked() || document_.ReferenceWidth != -1)
        return;
    ui::MessageDlg(StartShowFirstMessage, mtInformation, {mbOK}, ReferenceSizeHelpContext);
}

void TDiaOptionsDlg::WindowSizeCheckClick()
{
    if (filling_ || !ScaleFontToScreenCheck->Checked())
        return;
    if (document_.ReferenceWidth == -1 && document_.ReferenceHeight == -1)
        return;
    if (ui::MessageDlg(ResetReferenceSizeQuestion, mtConfirmation, {mbYes, mbNo}, ReferenceSizeHelpContext) != mrYes)
        return;
    // At once, not on OK: the user agreed to it for this window size.
    document_.ReferenceWidth = -1;
    document_.ReferenceHeight = -1;
    changed_ = true;
}

void TDiaOptionsDlg::OKBtnClick()
{
    WriteBack();
    ModalResult = mrOk;
}

void TDiaOptionsDlg::WriteBack()
{
    // An OK that changed nothing leaves the show unchanged for the question
    // before it is closed.
    if (bindings_.Store())
        changed_ = true;
}
