/*
 * Builds a dialog entirely in code that plays one music file and closes itself when playback
 * cannot start. Before the form is shown, the caller sets FileName and PlayFailedMessage. On the
 * first activation, the form resolves the file against Setup::VisteloFilename, shows the path and
 * plays it through a TSoundPlayer. That player combines the media player, the optional decoder
 * module and a 1 ms sound timer. Closing stops playback and frees the form. If playback fails, the
 * form shows a message and lets a 10 ms timer close it.
 */
#include "editor/tools/MusicPreviewForm.h"

#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/SoundPlayerUnit.h"
#include "editor/tools/ToolResources.h"
#include "platform/graphics/Bitmap.h"
#include "platform/media/MediaPlayer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/DrawUtils.h"

IMPLEMENT_CLASS(TMusicPreview)

namespace {

// Only the first "%s" is replaced, and text without one comes back unchanged, so a message lacking
// the placeholder just omits the file name.
std::string Replace(std::string text, const std::string& value)
{
    const auto at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

} // namespace

TMusicPreview::TMusicPreview(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Musikwiedergabe");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(360);
    SetClientHeight(140);

    Image = new TImage(this);
    Image->SetParent(this);
    Image->SetBounds(12, 12, 48, 48);
    // When the resource is missing, the image control stays in place but shows nothing.
    try {
        ToolResources::LoadBitmap(Image->Picture().Bitmap(), "MusicPreview");
    } catch (const EResNotFound&) {
        // The window shows its texts alone.
    }

    FilenameLabel = new TLabel(this);
    FilenameLabel->SetParent(this);
    FilenameLabel->SetAutoSize(false);
    FilenameLabel->SetBounds(72, 12, 276, 16);

    InfoLabel = new TLabel(this);
    InfoLabel->SetParent(this);
    InfoLabel->SetWordWrap(true);
    InfoLabel->SetCaption("Musik spielt und wird automatisch wiederholt.\n\nKlicken Sie auf \"Schließen\", um die "
                          "Wiedergabe zu beenden.");
    InfoLabel->SetBounds(72, 36, 276, 60);

    CloseButton = new TButton(this);
    CloseButton->SetParent(this);
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(135, 104, 90, 25);
    // Being both Default and Cancel, the button answers Enter and Escape alike, and both close the
    // form.
    CloseButton->Default = true;
    CloseButton->Cancel = true;
    CloseButton->OnClick = [this](TObject*) { Close(); };

    Timer = new TTimer(this);
    // The timer stays off until playback fails in FormActivate.
    Timer->SetEnabled(false);
    Timer->SetInterval(10);
    Timer->OnTimer = [this](TObject* Sender) { TimerTimer(Sender); };

    MediaPlayer = new TMediaPlayer(this);
    SoundTimer = new TSoundPlayerTimer(this);
    SoundTimer->SetInterval(1);

    DecoderPlayer = std::make_unique<TmyElPlayer>();
    DecoderPlayer->PathToDLL = Setup::HomeDir + "elamp.esp";
    // If the module cannot be initialised, the pointer is reset, and SoundPlayer below receives
    // nullptr for the decoder.
    try {
        DecoderPlayer->Init();
        DecoderPlayer->SetPriority(15);
    } catch (const Exception&) {
        // Without the decoder module MPEG files go to the media player alone.
        DecoderPlayer.reset();
    }
    SoundPlayer = std::make_unique<TSoundPlayer>(MediaPlayer, DecoderPlayer.get(), SoundTimer);

    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

TMusicPreview::~TMusicPreview()
{
    // SoundPlayer holds the raw decoder pointer, so it is released before the decoder is
    // deinitialised and freed.
    SoundPlayer.reset();
    if (DecoderPlayer) {
        try {
            // Exceptions from Deinit are swallowed so that none escapes the destructor.
            DecoderPlayer->Deinit();
        } catch (const Exception&) {
        }
        DecoderPlayer.reset();
    }
}

// Starts once: the window coming back to the front does not start the
// file again.
void TMusicPreview::FormActivate(TObject*)
{
    if (started_)
        return;
    started_ = true;
    // An empty result means the name could not be resolved: nothing is loaded, and the message
    // names FileName as given.
    const std::string resolved = PictureLoading::RelFileName(FileName, Setup::VisteloFilename);
    const std::string shown = resolved.empty() ? FileName : resolved;
    DrawUtils::SetPathCaption(*FilenameLabel, shown);
    if (!resolved.empty() && SoundPlayer->LoadFromFile(resolved, true, Setup::ForceUseInternalMP3Player)) {
        SoundPlayer->Play();
        return;
    }
    ui::ShowMessage(Replace(PlayFailedMessage, resolved.empty() ? FileName : resolved));
    // The form is not closed inside the activation handler; the next timer tick calls Close once
    // the event loop runs again.
    Timer->SetEnabled(true);
}

void TMusicPreview::TimerTimer(TObject*)
{
    Timer->SetEnabled(false);
    Close();
}

void TMusicPreview::FormClose(TObject*, TCloseAction& Action)
{
    SoundPlayer->Stop();
    // caFree destroys the form after closing, so its owner must not keep using the pointer.
    Action = caFree;
}
