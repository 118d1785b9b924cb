/*
 * Opens the catalog over the show that is playing and turns its commands into the playback
 * window's state. Run does nothing without a show. Otherwise it installs a TShowAccess so picture
 * lookups read the playing show, builds a host that starts at the picture on screen and edits
 * nothing, and shows the catalog modally or hands it to OnShown. The window reads CatalogStopMode
 * and CatalogChoice once the catalog has closed.
 */
#include "player/PlayerCatalog.h"

#include "catalog/CatalogUnit.h"
#include "player/PlayerHelp.h"
#include "player/PlayerSetup.h"
#include "player/Show.h"

#include <algorithm>

namespace PlayerCatalog {

// When set, Run passes it the ready catalog instead of showing it modally; the catalog is still
// freed when Run returns.
std::function<void(TCatalogForm& Catalog)> OnShown;

namespace {

class TPlayerCatalogHost : public TCatalogHost {
public:
    explicit TPlayerCatalogHost(TShowForm& Form) : form_(Form) { }

    int StartIndex() override
    {
        const TVistelo* show = form_.Stepper.Show;
        // The picture on screen, looked up through the show's order; a CurrentIndex below zero
        // counts as the first position, and a missing or empty show gives -1.
        return show && show->Count > 0 ? show->GetOrder(std::max(show->CurrentIndex, 0)) : -1;
    }
    bool StartSelected(int) override { return false; }
    bool CanEdit() override { return false; }

    void Run(TCatalogCommand Command, TCatalogForm& Catalog) override
    {
        switch (Command) {
        case ccStartShow:
            form_.CatalogStopMode = csmRunning;
            Catalog.Close();
            break;
        case ccStartAtMarked:
            // With no marked entry the catalog stays open and the choice is left as it was.
            if (Catalog.CommandIndex() < 0)
                break;
            form_.CatalogChoice = Catalog.CommandIndex();
            Catalog.Close();
            break;
        case ccPreview:
            if (TPicInfoObject* picture = PicInfoUnit::GetPicInfoObject(Catalog.CommandIndex()))
                PlayerSetup::PreviewImage(picture);
            break;
        default: break; // this build changes nothing
        }
    }
    void MovePicture(int, int) override { }
    void PicturesMoved(int, int) override { }
    void AddFiles(const std::vector<std::string>&) override { }
    void Leave(TCatalogForm&) override { }
    bool AnimateLogo() override { return false; }

private:
    TShowForm& form_;
};

// The access layer reads the playing show while the catalog is open.
class TShowAccess {
public:
    explicit TShowAccess(TVistelo* Show) : method_(PicInfoUnit::PicInfoAccessMethod), show_(PicInfoUnit::AccessVistelo)
    {
        PicInfoUnit::PicInfoAccessMethod = paCatalogVistelo;
        PicInfoUnit::AccessVistelo = Show;
    }
    ~TShowAccess()
    {
        PicInfoUnit::PicInfoAccessMethod = method_;
        PicInfoUnit::AccessVistelo = show_;
    }
    TShowAccess(const TShowAccess&) = delete;
    TShowAccess& operator=(const TShowAccess&) = delete;

private:
    TPicInfoAccessMethod method_;
    TVistelo* show_;
};

} // namespace

void Run(TShowForm& Form)
{
    if (!Form.Stepper.Show)
        return;
    // Declared before the host and the catalog, so it is destroyed after them and the access
    // settings come back only once the catalog is gone.
    const TShowAccess access(Form.Stepper.Show);
    TPlayerCatalogHost host(Form);
    std::unique_ptr<TCatalogForm> catalog = std::make_unique<TCatalogForm>(Application, host);
    // Its help is the player's: the catalog as it shows while a show plays.
    catalog->HelpContext = PlayerHelp::Playing;
    if (OnShown)
        OnShown(*catalog);
    else
        catalog->ShowModal();
}

} // namespace PlayerCatalog
