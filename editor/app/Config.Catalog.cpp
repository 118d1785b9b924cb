// The main window's catalog: the catalog runs over the picture list, and its
// commands are the main window's own, run on the catalog's selection.

#include "editor/app/Config.h"
#include "catalog/CatalogUnit.h"
#include "catalog/CommandBars.h"
#include "editor/app/SearchResultsUnit.h"
#include "editor/app/SearchUnit.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/ui/Menus.h"

namespace {

// The search dialog and its results window over the catalog.
class TEditorCatalogSearch : public TCatalogSearch, private TSearchCatalog {
public:
    // The search form is built over this object as a TSearchCatalog, so the dialog selects
    // pictures and repaints through the private overrides below, which pass on to the catalog.
    explicit TEditorCatalogSearch(TCatalogForm& Catalog)
        : catalog_(Catalog), form_(std::make_unique<TSearchForm>(Application, static_cast<TSearchCatalog&>(*this)))
    { }
    bool Execute() override { return form_->Execute(); }
    // Results exist once the search form has made a results window.
    bool HasResults() override { return form_->ResultsForm() != nullptr; }
    void ShowResults() override
    {
        if (TSearchResultsForm* results = form_->ResultsForm())
            results->ShowModal();
    }

private:
    void DoSelect(int Index, TShiftState Shift, bool Redraw) override
    {
        // A Ctrl pick after a plain one adds to the selection.
        catalog_.Selection.CtrlSelectMode = Shift.Contains(ssCtrl) ? 1 : -1;
        catalog_.DoSelect(Index, Shift, Redraw);
    }
    void InvalidateGrid() override { catalog_.InvalidateGrid(); }
    TBitmap* ErrorPicture() override { return catalog_.ErrorPicture.get(); }

    TCatalogForm& catalog_;
    std::unique_ptr<TSearchForm> form_;
};

class TEditorCatalogHost : public TCatalogHost {
public:
    explicit TEditorCatalogHost(TAAForm& Form) : form_(Form) { }

    // The catalog starts from the main list's current item and selection.
    int StartIndex() override { return form_.PicListBox->ItemIndex(); }
    bool StartSelected(int Index) override { return form_.PicSelected(Index); }

    void Run(TCatalogCommand Command, TCatalogForm& Catalog) override
    {
        // The main window's commands read the list's selection: it is made
        // the catalog's first.
        TakeSelection(Catalog);
        // The main window's own command runs, on the selection just taken over from the catalog.
        form_.Commands->Execute(Command);
    }

    void MovePicture(int From, int To) override
    {
        form_.PicListBox->Items().Move(From, To);
        // The move always happens; the document is only marked modified when the picture's
        // position actually changed.
        if (From != To)
            form_.MarkModified();
    }
    void PicturesMoved(int Low, int High) override { form_.UpdateListItems(Low, High); }
    void AddFiles(const std::vector<std::string>& Files) override { form_.AddPictures(Files); }

    // When the catalog closes, the list's item texts are refreshed, the catalog's selection is
    // taken back, and the list's click handler runs so the rest of the main window follows the new
    // current picture.
    void Leave(TCatalogForm& Catalog) override
    {
        form_.UpdateAllListItems();
        TakeSelection(Catalog);
        form_.PicListBoxClick(nullptr);
    }

    bool AnimateLogo() override { return VisteloSetup::AnimateLogo; }
    std::unique_ptr<TCatalogSearch> MakeSearch(TCatalogForm& Catalog) override
    {
        return std::make_unique<TEditorCatalogSearch>(Catalog);
    }

private:
    // The list's current item and selection become the catalog's.
    void TakeSelection(TCatalogForm& Catalog)
    {
        TSymbolCheckListBox& list = *form_.PicListBox;
        // BeginUpdate and EndUpdate around the changes let the list repaint once instead of once
        // per item.
        list.Items().BeginUpdate();
        // A catalog index past the end of the list leaves the list with no current item (−1).
        list.SetItemIndex(Catalog.ItemIndex() < form_.PicCount() ? Catalog.ItemIndex() : -1);
        // A single-select list takes only the current item; the selection flags are copied only
        // when the list allows several.
        if (list.MultiSelect())
            for (int i = 0; i < form_.PicCount(); ++i)
                list.SetSelected(i, (form_.GetPicInfoObject(i)->Flags & CatalogGrid::pfSelected) != 0);
        list.Items().EndUpdate();
    }

    TAAForm& form_;
};

} // namespace

void TAAForm::CatalogClick(TObject*)
{
    TEditorCatalogHost host(*this);
    const TPicInfoAccessMethod saved = PicInfoUnit::PicInfoAccessMethod;
    // While the catalog is open, picture information is reached through the catalog's access
    // method; after it, the list method is set again.
    PicInfoUnit::PicInfoAccessMethod = paCatalogPicListBoxPicTag;
    try {
        std::unique_ptr<TCatalogForm> catalog = std::make_unique<TCatalogForm>(Application, host);
        // A set OnCatalogShown receives the catalog instead of it being shown modally; either way
        // the form is destroyed when this method leaves.
        if (OnCatalogShown)
            OnCatalogShown(*catalog);
        else
            catalog->ShowModal();
    } catch (...) {
        // On an exception the previous method comes back, except that a previous catalog method
        // becomes the list method, so an exception never leaves catalog access set. The normal
        // path always sets the list method.
        PicInfoUnit::PicInfoAccessMethod = saved == paCatalogPicListBoxPicTag ? paPicListBox : saved;
        throw;
    }
    PicInfoUnit::PicInfoAccessMethod = paPicListBox;
}
