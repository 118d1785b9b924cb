// The catalog window: its parts, opening and closing, the panel of the
// current picture and the loader's restarts.

#include "catalog/CatalogUnit.h"

#include "catalog/CommandBars.h"
#include "catalog/EditorGlyphs.h"
#include "catalog/EditorHelp.h"
#include "catalog/FormPanels.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/Tools.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "widgets/DropBMPSource.h"
#include "widgets/DropSource.h"
#include "widgets/DropTarget.h"
#include "widgets/FileLbl.h"
#include "widgets/KSCtrls.h"
#include "widgets/KSSplit.h"
#include "widgets/KSSwitch.h"
#include "widgets/Placemnt.h"

#include <cstdio>

IMPLEMENT_CLASS(TCatalogForm)

namespace CatalogUnit {
// Starts true; FormCreate copies it into the check state of the sort-mode command each time a
// catalog opens.
bool CatalogSortMode = true;
} // namespace CatalogUnit

using namespace CatalogGrid;
using FormKit::GroupMargin;

// What the access layer asks of the catalog.
class TCatalogForm::TAccess : public TCatalogAccess {
public:
    // Forwards the access layer's questions to the form. FormCreate installs it as
    // PicInfoUnit::CatalogAccess and the destructor removes it.
    explicit TAccess(TCatalogForm& Form) : form_(Form) { }
    int SelCount() override { return form_.SelCount(); }
    // Reports the picture the commands act on, not Selection.ItemIndex.
    int ItemIndex() override { return form_.CommandIndex(); }
    // A plain selection with no Shift or Ctrl, redrawn at once.
    void SelectPicture(int Index) override { form_.DoSelect(Index, {}, true); }

private:
    TCatalogForm& form_;
};

// The right panel is made before the grid because CreateGrid places Splitter1 from RightPanel's
// left edge. FormCreate runs last, once every control and event exists.
TCatalogForm::TCatalogForm(TComponent* AOwner, TCatalogHost& Host) : TForm(AOwner), host_(Host)
{
    SetCaption("Katalog");
    HelpContext = EditorHelp::Catalog;
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 600, 440);
    KeyPreview = true;
    // Made once and passed to each loader that RestartLoader starts.
    LoaderHandOver = std::make_shared<TSynchronizeHandOver>();

    CreateMenus();
    CreateToolbar();
    StatusBar = FormKit::HintStatusBar(this);
    StatusBar->SetSimplePanel(true);
    CreateRightPanel();
    CreateGrid();
    CreateDragComponents();

    // The window's placement is kept in the registry under PlacementKey, and the window cannot be
    // dragged smaller than 300 by 400.
    FormPlacement = new TFormPlacement(this);
    FormPlacement->UseRegistry = true;
    FormPlacement->IniSection = CatalogUnit::PlacementKey;
    FormPlacement->MinMaxInfo().SetMinTrackWidth(300);
    FormPlacement->MinMaxInfo().SetMinTrackHeight(400);
    FormPlacement->SetEvents();

    // With KeyPreview set, the form gets key-up events before the focused control.
    OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) { FormKeyUp(Key, Shift); };
    OnResize = [this](TObject*) { FormResize(); };
    // Activation gives the focus to KeyMemo, so keys go to the grid.
    OnActivate = [this](TObject*) {
        if (KeyMemo->CanFocus())
            KeyMemo->SetFocus();
    };
    FormCreate();
}

// Handlers are detached first. The loader is then stopped before the error picture goes and before
// the host takes back the selection in Leave.
TCatalogForm::~TCatalogForm()
{
    // The controls go after this object: their events must not reach it.
    KeyMemo->OnEnter = nullptr;
    KeyMemo->OnExit = nullptr;
    CommentMemo->OnChange = nullptr;
    KeywordMemo->OnChange = nullptr;
    CatalogPanel->OnResize = nullptr;
    CatalogPaintBox->OnPaint = nullptr;
    OnResize = nullptr;
    OnActivate = nullptr;
    StopLoader();
    ErrorPicture.reset();
    host_.Leave(*this);
    // The saved access is put back only while this form's access is still installed, so one
    // installed later is not overwritten.
    if (PicInfoUnit::CatalogAccess == access_.get())
        PicInfoUnit::CatalogAccess = savedAccess_;
    // Both drop targets are unregistered, although DropFileTarget was registered only when the
    // host allows edits.
    DropFileTarget->Unregister();
    DropDummy->Unregister();
    search_.reset();
}

void TCatalogForm::CreateToolbar()
{
    Panel4 = FormKit::PlainPanel(this, alTop);
    Panel4->SetHeight(32);
    Commands->AddToolbar(Panel4, EditorCommands::CatalogToolbar(), 2, 2, 26, 27);
    // SortModeBtn keeps the button of the sort-mode command.
    ToolButtons = Commands->Buttons();
    SortModeBtn = Commands->Button(ccSortMode);

    LogoAnimate = new TAnimate(this);
    LogoAnimate->SetParent(Panel4);
    EditorGlyphs::PaintLogoFrames(LogoAnimate->Frames());
    LogoAnimate->SetFrameCount(EditorGlyphs::LogoFrameCount);
    LogoAnimate->StopFrame = 95;
    // The logo sits at the right end of the toolbar.
    LogoAnimate->SetAlign(alRight);
    LogoAnimate->SetWidth(EditorGlyphs::LogoFrameWidth);
}

void TCatalogForm::CreateGrid()
{
    CatalogPanel = FormKit::PlainPanel(this, alClient);
    ScrollBox = new TScrollBox(this);
    ScrollBox->SetParent(CatalogPanel);
    ScrollBox->SetAlign(alClient);
    ScrollBox->SetBorderStyle(bsNone);
    // Cells are drawn on the face colour; only changed ones are filled.
    ScrollBox->SetColor(clBtnFace);
    // Auto scrolling is off because CatalogPanelResize sets the ranges and moves the paint box
    // itself.
    ScrollBox->SetAutoScroll(false);
    // With tracking, the grid scrolls while a thumb is being dragged.
    ScrollBox->HorzScrollBar().Tracking = true;
    ScrollBox->VertScrollBar().Tracking = true;
    CatalogPaintBox = new TPaintBox(this);
    CatalogPaintBox->SetParent(ScrollBox);
    CatalogPaintBox->SetShowHint(true);
    CatalogPaintBox->SetPopupMenu(PopupMenu1);
    CatalogPaintBox->OnPaint = [this](TObject*) { PaintBoxPaint(); };
    CatalogPaintBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PaintBoxMouseDown(Button, Shift, X, Y);
    };
    CatalogPaintBox->OnMouseMove = [this](TObject*, TShiftState Shift, int X, int Y) {
        PaintBoxMouseMove(Shift, X, Y);
    };
    CatalogPaintBox->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PaintBoxMouseUp(Button, Shift, X, Y);
    };
    // A click in the grid takes the focus back to KeyMemo, so keys reach the grid.
    CatalogPaintBox->OnClick = [this](TObject*) {
        if (KeyMemo->CanFocus())
            KeyMemo->SetFocus();
    };
    // Every panel resize measures the grid again.
    CatalogPanel->OnResize = [this](TObject*) { CatalogPanelResize(); };

    // A memo of no size holds the keyboard focus for the grid, so the keys
    // reach the catalog and the focus frame knows when to show.
    KeyMemo = new TMemo(this);
    KeyMemo->SetParent(CatalogPanel);
    // The memo has no size, so it is never seen.
    KeyMemo->SetBounds(0, 0, 0, 0);
    // Read-only, so keys typed for the grid never change its text.
    KeyMemo->SetReadOnly(true);
    KeyMemo->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { KeyMemoKeyDown(Key, Shift); };
    // Marks the current cell dirty and redraws it, so its focus frame appears or disappears; the
    // bounds check skips an ItemIndex of -1.
    const auto focusChanged = [this](TObject*) {
        if (ItemIndex() >= 0 && ItemIndex() < PicCount()) {
            Flags(ItemIndex()) |= pfDirty;
            PartialRedraw();
        }
    };
    KeyMemo->OnEnter = focusChanged;
    KeyMemo->OnExit = focusChanged;

    Splitter1 = new TKsSplitter(this);
    Splitter1->SetParent(this);
    Splitter1->SetAlign(alRight);
    // Placed just left of the right panel so that it aligns between the grid and that panel.
    // TopLeftLimit is also the grid's smallest width in FormResize.
    Splitter1->SetLeft(RightPanel->Left() - 1);
    Splitter1->TopLeftLimit = 100;
}

namespace {

// A memo below its group box's caption, following the box's size.
void PlaceInGroup(TMemo* Memo, TGroupBox* Group)
{
    constexpr int Left = 8;
    constexpr int Top = 18;
    // Margins of 8 pixels with 18 at the top below the caption, and at least 10 by 10; a 175 by
    // 100 group gives a 159 by 74 memo. Anchors on all four sides make it follow the group.
    Memo->SetBounds(Left, Top, std::max(Group->Width() - 2 * Left, 10), std::max(Group->Height() - Left - Top, 10));
    Memo->SetAnchors({akLeft, akTop, akRight, akBottom});
}

} // namespace

void TCatalogForm::CreateRightPanel()
{
    RightPanel = FormKit::PlainPanel(this, alRight);
    RightPanel->SetWidth(191);

    InformationPanel = FormKit::PlainPanel(RightPanel, alTop);
    InformationPanel->SetHeight(73);
    InformationPanel->SetBorderWidth(GroupMargin / 2);
    InformationGroupBox = FormKit::FillingGroupBox(InformationPanel, " Bildinformationen: ");
    FileNameLabel = new TFileLabel(this);
    FileNameLabel->SetParent(InformationGroupBox);
    FileNameLabel->SetBounds(8, 18, 170, 16);
    // Paths are shortened at their folders to fit.
    FileNameLabel->SetSeparator("/");
    ShowInVisteloCheck = new TKsSwitch(this);
    ShowInVisteloCheck->SetParent(InformationGroupBox);
    ShowInVisteloCheck->SetBounds(8, 38, 170, 24);
    ShowInVisteloCheck->SetCaption("Bild in Vistelo anzeigen");
    // Shown or skipped, as the picture list marks them.
    TBitmap mark;
    EditorGlyphs::Paint(mark, "SwitchOn");
    mark.SetTransparentColor(EditorGlyphs::KeyColour);
    ShowInVisteloCheck->SetGlyphOn(&mark);
    EditorGlyphs::Paint(mark, "SwitchOff");
    mark.SetTransparentColor(EditorGlyphs::KeyColour);
    ShowInVisteloCheck->SetGlyphOff(&mark);
    ShowInVisteloCheck->SetTextPosition(tpRight);
    // Passes false, so the handler reads the switch's state as the click left it rather than
    // toggling it again.
    ShowInVisteloCheck->OnClick = [this](TObject*) { ShowInVisteloCheckClick(false); };

    KeywordPanel = FormKit::PlainPanel(RightPanel, alBottom);
    KeywordPanel->SetHeight(130);
    KeywordPanel->SetBorderWidth(GroupMargin / 2);
    KeywordGroupBox = FormKit::FillingGroupBox(KeywordPanel, " Stichworte zum Bild: ");
    KeywordMemo = new TMemo(this);
    KeywordMemo->SetParent(KeywordGroupBox);
    PlaceInGroup(KeywordMemo, KeywordGroupBox);
    KeywordMemo->Hint = "Stichworte für die Suchfunktion. Mehrere Begriffe mit Leerzeichen oder Komme trennen.";
    KeywordMemo->SetShowHint(true);
    // Each change writes the memo's whole text through PicInfoUnit.
    KeywordMemo->OnChange = [this](TObject*) { KeywordMemoChange(); };

    Splitter2 = new TKsSplitter(this);
    Splitter2->SetParent(RightPanel);
    Splitter2->SetAlign(alBottom);
    // Placed just above the keyword panel so that it splits comment from keywords.
    Splitter2->SetTop(KeywordPanel->Top() - 1);

    CommentPanel = FormKit::PlainPanel(RightPanel, alClient);
    CommentPanel->SetBorderWidth(GroupMargin / 2);
    CommentGroupBox = FormKit::FillingGroupBox(CommentPanel, " Kommentar zum Bild: ");
    CommentMemo = new TMemo(this);
    CommentMemo->SetParent(CommentGroupBox);
    PlaceInGroup(CommentMemo, CommentGroupBox);
    CommentMemo->OnChange = [this](TObject*) { CommentMemoChange(); };
}

void TCatalogForm::CreateDragComponents()
{
    ShowImageList = new TImageList(this);
    EditorGlyphs::FillSymbols(*ShowImageList);
    DropSourceImageList = new TImageList(this);
    DropFileSource = new TDropFileSource(this);
    DropFileSource->Dragtypes = TDragTypes{dtCopy, dtMove, dtLink};
    // After a move out of the catalog, the pictures are deleted from the list, the grid is
    // measured again and the loader is restarted.
    DropFileSource->OnDrop = [this](TObject*, TDragType DragType, bool&) {
        // The target took the files away: their pictures leave the list.
        if (DragType == dtMove) {
            DeletePicturesClick();
            AfterListChange();
        }
    };
    DropBMPSource = new TDropBMPSource(this);
    DropBMPSource->Dragtypes = TDragTypes{dtCopy};
    DropFileTarget = new TDropFileTarget(this);
    DropFileTarget->Dragtypes = TDragTypes{dtCopy, dtMove};
    // Registered on the scroll box only in FormCreate and only when the host allows edits.
    DropFileTarget->OnDrop = [this](TObject*, TShiftState, TPoint, DWORD&) { DropFileTargetDrop(); };
    DropDummy = new TDropDummy(this);
}

void TCatalogForm::FormCreate()
{
    // Limits come from the starting sizes: the right panel's width of 191, half the keyword
    // panel's 130 (65), and half the comment panel's height but at least 20.
    Splitter1->BottomRightLimit = RightPanel->Width();
    Splitter2->BottomRightLimit = KeywordPanel->Height() / 2;
    Splitter2->TopLeftLimit = std::max(CommentPanel->Height() / 2, 20);
    search_ = host_.MakeSearch(*this);
    access_ = std::make_unique<TAccess>(*this);
    // The access already installed is kept, so the destructor can put it back.
    savedAccess_ = PicInfoUnit::CatalogAccess;
    PicInfoUnit::CatalogAccess = access_.get();
    Commands->SetChecked(ccSortMode, CatalogUnit::CatalogSortMode);
    if (host_.CanEdit())
        DropFileTarget->Register(ScrollBox);
    CommentMemo->SetReadOnly(!host_.CanEdit());
    KeywordMemo->SetReadOnly(!host_.CanEdit());
    LogoAnimate->SetActive(host_.AnimateLogo());

    // The selection starts empty before the host's start state is applied.
    Selection.DragSelectAnchor = -2;
    Selection.CtrlSelectMode = -1;
    Selection.ItemIndex = -1;
    Selection.SelCount = 0;
    CreateErrorPic();
    const int count = PicCount();
    for (int i = 0; i < count; ++i) {
        // Every flag word is cleared, dropping any dirty, selected or drop marks left by an
        // earlier catalog.
        Flags(i) = 0;
        if (host_.StartSelected(i))
            Selection.SelectItem(i, true, false);
    }
    if (count > 0) {
        // An out-of-range start index falls back to 0, and the current picture is always selected
        // too.
        SetItemIndex(host_.StartIndex());
        if (ItemIndex() < 0 || ItemIndex() >= count)
            SetItemIndex(0);
        Selection.SelectItem(ItemIndex(), true, false);
    }
    Selection.ShiftAnchor = -1;
    // This needs the canvas of ErrorPicture, so CreateErrorPic comes before it.
    InitThumbNails();
    PressPoint = {-1, -1};
    Dragging = false;
    DropDummy->Register(this);
    DropTarget = -1;
    CatalogOnClick();
    // The panel is filled first, then the loader starts without forcing every picture.
    RestartLoader(false);
}

void TCatalogForm::FormResize()
{
    // The right panel keeps its smallest width; the grid gives way first.
    Constraints().SetMinWidth(Splitter1->TopLeftLimit + RightPanel->Width());
    // The window cannot be narrowed below the grid's smallest width plus the right panel. If the
    // grid is still narrower, the right panel gives up the shortfall, but never below half of
    // BottomRightLimit: with a limit of 100, a grid of 80 and a panel of 191, max(191 - 20, 95) =
    // 171.
    if (CatalogPanel && CatalogPanel->Width() < Splitter1->TopLeftLimit)
        RightPanel->SetWidth(std::max(RightPanel->Width() - (Splitter1->TopLeftLimit - CatalogPanel->Width()),
                                      Splitter1->BottomRightLimit / 2));
}

// --- the pictures as the loader and the drop see them ---

int TCatalogForm::PicCount() { return std::max(PicInfoUnit::PicCount(), 0); }

// May return null for an index without a picture; callers check it.
TPicInfoObject* TCatalogForm::Picture(int Index) { return PicInfoUnit::GetPicInfoObject(Index); }

// Same as PicCount; a negative count is taken as empty.
int TCatalogForm::Count() const { return std::max(PicInfoUnit::PicCount(), 0); }

std::uint32_t& TCatalogForm::Flags(int Index)
{
    TPicInfoObject* picture = PicInfoUnit::GetPicInfoObject(Index);
    // A missing picture gets noFlags_, reset to 0 on every call, so a write through the reference
    // has no lasting effect.
    if (!picture) {
        noFlags_ = 0;
        return noFlags_;
    }
    return picture->Flags;
}

void TCatalogForm::Move(int From, int To) { host_.MovePicture(From, To); }

// The loader's callback draws one cell without clipping, so only if the cell is dirty and lies in
// a visible row.
void TCatalogForm::UpdateCatalog(int Index) { DrawCatalog(Index, false); }

// --- the loader ---

void TCatalogForm::StopLoader()
{
    // Terminate, then the thread object is destroyed by reset.
    if (Loader)
        Loader->Terminate();
    Loader.reset();
}

void TCatalogForm::RestartLoader(bool ForceAll)
{
    // The old loader is always stopped first, so the form never holds two loaders.
    StopLoader();
    Loader = std::make_unique<TLoadThumbsThread>(false, true, ForceAll, static_cast<TThumbCatalog&>(*this),
                                                 Setup::CatalogThumbWidth, Setup::CatalogThumbHeight, LoaderHandOver);
}

// Measures first, so the grid fits the new count, then reloads the thumbnails.
void TCatalogForm::AfterListChange()
{
    CatalogPanelResize();
    RestartLoader(false);
}

// --- selection and the panel of the current picture ---

std::string TCatalogForm::ShownFileName(const TPicInfoObject& Picture)
{
    // A file that is not found is shown as the show names it.
    const std::string found = PictureLoading::RelFileName(Picture.FileName, Setup::VisteloFilename);
    // An empty result falls back to the name as stored.
    return found.empty() ? Picture.FileName : found;
}

void TCatalogForm::SetItemIndex(int Index)
{
    // Setting the same index does nothing; otherwise the panel is refilled, but no cell is
    // redrawn.
    if (Index == Selection.ItemIndex)
        return;
    Selection.ItemIndex = Index;
    CatalogOnClick();
}

void TCatalogForm::DoSelect(int Index, TShiftState Shift, bool Redraw)
{
    // An index out of range only clears the status text and leaves the selection as it is.
    if (Index < 0 || Index >= PicCount()) {
        StatusBar->SetSimpleText("");
        return;
    }
    const TPicInfoObject* picture = Picture(Index);
    StatusBar->SetSimpleText(ShownFileName(*picture));
    bool currentChanged = false;
    const bool changed = Selection.DoSelect(Index, Shift.Contains(ssShift), Shift.Contains(ssCtrl), currentChanged);
    // The grid always scrolls to the item; the cells are redrawn only when asked and when the
    // selection changed.
    ScrollToItem(Index);
    // The panel follows the selection as well as the current picture.
    CatalogOnClick();
    if (Redraw && changed)
        PartialRedraw();
}

void TCatalogForm::ValidateSelection()
{
    Selection.ValidateSelection();
    CatalogOnClick();
}

void TCatalogForm::SetMemoTextSilently(TMemo* Memo, const std::string& Text)
{
    // Without its handler the memo does not write the loaded text back to the picture; the handler
    // is restored afterwards.
    TNotifyEvent saved = std::move(Memo->OnChange);
    Memo->OnChange = nullptr;
    Memo->SetText(Text);
    Memo->OnChange = std::move(saved);
}

void TCatalogForm::CatalogOnClick()
{
    const int count = PicCount();
    // The panel shows the picture the commands would act on, so an edit
    // never lands on a picture that is not selected.
    int shown = CommandIndex();
    if (shown < 0 && Selection.SelCount > 0)
        for (int i = 0; i < count && shown < 0; ++i)
            if (Selection.IsSelected(i))
                shown = i;
    const bool enabled = shown >= 0 && count > 0;
    Tools::ChangeEnabled(InformationPanel, enabled);
    Tools::ChangeEnabled(CommentPanel, enabled);
    Tools::ChangeEnabled(KeywordPanel, enabled);
    ShowInVisteloCheck->SetEnabled(enabled && host_.CanEdit());
    // With no picture the panels are disabled, the label shows a placeholder and both memos are
    // emptied without writing anything back.
    if (!enabled) {
        FileNameLabel->SetFileName("keine");
        SetMemoTextSilently(CommentMemo, "");
        SetMemoTextSilently(KeywordMemo, "");
        return;
    }
    const TPicInfoObject* picture = Picture(shown);
    // With two or more selected, the label shows the count, but the switch and the memos still
    // come from the shown picture.
    if (Selection.SelCount >= 2) {
        char text[64];
        std::snprintf(text, sizeof text, "%d Bilder markiert", Selection.SelCount);
        FileNameLabel->SetFileName(text);
    } else {
        FileNameLabel->SetFileName(ShownFileName(*picture));
    }
    ShowInVisteloCheck->SetStateOn(picture->ShowImage);
    SetMemoTextSilently(KeywordMemo, picture->Keywords);
    SetMemoTextSilently(CommentMemo, picture->Comments);
}

void TCatalogForm::ShowInVisteloCheckClick(bool Toggle)
{
    // With Toggle the switch is flipped first; after that its state is written through
    // PicInfoUnit, and PartialRedraw draws whatever cells are marked dirty.
    if (Toggle)
        ShowInVisteloCheck->ToggleSwitch();
    PicInfoUnit::SetShowImage(ShowInVisteloCheck->StateOn(), true);
    PartialRedraw();
}

void TCatalogForm::KeywordMemoChange() { PicInfoUnit::SetKeywords(KeywordMemo->Text()); }

// Each change writes the memo's whole text through PicInfoUnit.
void TCatalogForm::CommentMemoChange() { PicInfoUnit::SetComments(CommentMemo->Text()); }
