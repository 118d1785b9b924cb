// The show options dialog: the background music list and the info picture.

#include "editor/app/DiaOptionsDlg.h"

#include <algorithm>

#include "core/PictureLoading.h"
#include "editor/app/EditorHost.h"
#include "editor/app/MarkListBox.h"
#include "editor/app/MusicListMoves.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/DrawUtils.h"

using MusicListMoves::TMusicList;

namespace {

// Copies every entry's file name together with its selection state, so MusicListMoves can delete
// or reorder plain entries and the selection moves along with them.
TMusicList ListOf(TMarkListBox& List)
{
    TMusicList entries;
    for (int i = 0; i < List.Items().Count(); ++i)
        entries.push_back({List.Items().Strings(i), List.Selected(i)});
    return entries;
}

// Rebuilds the box inside one BeginUpdate/EndUpdate pair; the selections are set only afterwards,
// once the items they index exist again.
void ShowList(TMarkListBox& List, const TMusicList& Entries)
{
    List.Items().BeginUpdate();
    List.Items().Clear();
    for (const MusicListMoves::TMusicEntry& entry : Entries)
        List.Items().Add(entry.FileName);
    List.Items().EndUpdate();
    for (size_t i = 0; i < Entries.size(); ++i)
        List.SetSelected(static_cast<int>(i), Entries[i].Selected);
}

// Width x Height scaled to fit into the box, keeping the proportions.
TSize FittedSize(int Width, int Height, int BoxWidth, int BoxHeight)
{
    // A picture without area gives 0 by 0, which TakeInfoPicture treats as a failure.
    if (Width <= 0 || Height <= 0)
        return {0, 0};
    // The smaller ratio makes both sides fit, and it can exceed 1, so small pictures grow; 1000 by
    // 200 into a 160 by 120 box gives min(0.16, 0.6) = 0.16, hence 160 by 32.
    const double scale = std::min(static_cast<double>(BoxWidth) / Width, static_cast<double>(BoxHeight) / Height);
    // Rounded to the nearest pixel, and at least 1 on each side, so a very thin picture keeps a
    // visible line.
    return {std::max(1, static_cast<int>(Width * scale + 0.5)), std::max(1, static_cast<int>(Height * scale + 0.5))};
}

} // namespace

void TDiaOptionsDlg::AddMusicClick()
{
    if (!MusicOpenDialog->Execute())
        return;
    TStrings& files = MusicOpenDialog->Files();
    // Every file picked in the multi-select dialog is appended at the end in the dialog's order;
    // names already in the list are added again.
    for (int i = 0; i < files.Count(); ++i)
        MusicFileNamesListBox->Items().Add(files.Strings(i));
    MusicFileNamesListBoxClick();
}

void TDiaOptionsDlg::DeleteMusicClick()
{
    TMusicList entries = ListOf(*MusicFileNamesListBox);
    MusicListMoves::DeleteSelected(entries);
    ShowList(*MusicFileNamesListBox, entries);
    MusicFileNamesListBoxClick();
}

void TDiaOptionsDlg::MusicUpClick()
{
    TMusicList entries = ListOf(*MusicFileNamesListBox);
    MusicListMoves::MoveSelectedUp(entries);
    ShowList(*MusicFileNamesListBox, entries);
}

void TDiaOptionsDlg::MusicDownClick()
{
    TMusicList entries = ListOf(*MusicFileNamesListBox);
    MusicListMoves::MoveSelectedDown(entries);
    ShowList(*MusicFileNamesListBox, entries);
}

void TDiaOptionsDlg::PreviewMusicClick()
{
    const int current = MusicFileNamesListBox->ItemIndex();
    // The current item counts only while it is also selected, so an entry just deselected by a
    // click plays nothing.
    if (current < 0 || !MusicFileNamesListBox->Selected(current)) {
        ui::ShowMessage(NoMusicSelectedMessage);
        return;
    }
    // Without a preview tool from the host the click does nothing.
    if (EditorHost::Tools().PreviewMusic)
        EditorHost::Tools().PreviewMusic(MusicFileNamesListBox->Items().Strings(current));
}

void TDiaOptionsDlg::MusicFileNamesListBoxClick()
{
    const int current = MusicFileNamesListBox->ItemIndex();
    // ItemIndex is also checked against the count, so an index beyond the items shows "nichts
    // ausgewählt" instead of reading past the list.
    const bool shown = current >= 0 && current < MusicFileNamesListBox->Items().Count() &&
        MusicFileNamesListBox->Selected(current);
    if (shown)
        DrawUtils::SetPathCaption(*MusicFilenameLabel, MusicFileNamesListBox->Items().Strings(current));
    else
        MusicFilenameLabel->SetCaption("nichts ausgewählt");
    // The label is enabled only while the list has focus, which is why OnEnter and OnExit call
    // this method as well.
    MusicFilenameLabel->SetEnabled(MusicFileNamesListBox->Focused());
}

void TDiaOptionsDlg::MusicPopupMenuPopup()
{
    // Delete and the moves need at least one selected entry; adding stays possible.
    const bool any = MusicFileNamesListBox->SelCount() > 0;
    DeleteMusicItem->Enabled = any;
    MusicUpItem->Enabled = any;
    MusicDownItem->Enabled = any;
}

void TDiaOptionsDlg::MusicListMouseMove(int X, int Y)
{
    // With its second argument true, ItemAtPos gives -1 off any entry, which empties the hint.
    const int index = MusicFileNamesListBox->ItemAtPos({X, Y}, true);
    const std::string text = index >= 0 ? MusicFileNamesListBox->Items().Strings(index) : std::string();
    // The hint changes only with the entry's text, so it does not flicker
    // while the pointer moves over one entry.
    if (text == musicHintText_)
        return;
    musicHintText_ = text;
    MusicFileNamesListBox->Hint = text;
}

bool TDiaOptionsDlg::TakeInfoPicture(const std::string& FileName)
{
    TPicture picture;
    // The name is resolved against the show's file; a load error or an empty picture leaves the
    // current picture untouched.
    if (PictureLoading::LoadPicture(FileName, showFile_, picture) != leOK || !picture.Graphic())
        return false;
    TGraphic& graphic = *picture.Graphic();
    const TSize size = FittedSize(graphic.Width(), graphic.Height(), InfoPictureWidth, InfoPictureHeight);
    if (size.cx <= 0)
        return false;
    // The picture is drawn at the fitted size into a 24-bit bitmap, so the stored JPEG is already
    // thumbnail-sized.
    TBitmap bitmap(size.cx, size.cy, pf24bit);
    bitmap.Canvas().StretchDraw(Rect(0, 0, size.cx, size.cy), graphic);
    auto jpeg = std::make_unique<TJPEGImage>();
    // Full quality, and JPEGNeeded compresses now; the changed flag makes StoreInfoPicture copy
    // the result into the show on OK.
    jpeg->CompressionQuality = 100;
    jpeg->Assign(&bitmap);
    jpeg->JPEGNeeded();
    infoPicture_ = std::move(jpeg);
    infoPictureChanged_ = true;
    ShowInfoPictureState();
    return true;
}

void TDiaOptionsDlg::ChooseInfoPictureClick()
{
    // A picture that cannot be loaded leaves the one there was, silently.
    if (InfoPictureOpenDialog->Execute())
        TakeInfoPicture(InfoPictureOpenDialog->FileName);
}

void TDiaOptionsDlg::DeleteInfoPictureClick()
{
    // Only removing an existing picture counts as a change, so deleting when there is none writes
    // nothing on OK.
    if (infoPicture_)
        infoPictureChanged_ = true;
    infoPicture_.reset();
    ShowInfoPictureState();
}

void TDiaOptionsDlg::ShowInfoPictureState()
{
    DiaInfoThumbnailLabel->SetVisible(!infoPicture_);
    DeleteInfoPictureBtn->SetEnabled(infoPicture_ != nullptr);
    DiaInfoThumbnailPaintBox->Invalidate();
}

void TDiaOptionsDlg::PaintInfoPicture()
{
    TCanvas* canvas = DiaInfoThumbnailPaintBox->Canvas();
    // Without a picture nothing is drawn, and the prompt label is visible instead.
    if (!infoPicture_ || !canvas)
        return;
    const int width = DiaInfoThumbnailPaintBox->Width();
    const int height = DiaInfoThumbnailPaintBox->Height();
    // Centred in the box; a 160 by 32 picture in a 164 by 124 box scales by 1.025 to 164 by 33,
    // drawn at left 0 and top 45.
    const TSize size = FittedSize(infoPicture_->Width(), infoPicture_->Height(), width, height);
    const int left = (width - size.cx) / 2;
    const int top = (height - size.cy) / 2;
    canvas->StretchDraw(Rect(left, top, left + size.cx, top + size.cy), *infoPicture_);
}
