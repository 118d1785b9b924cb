/*
 * Plays a show's background music list and each slide's own sound through two TSoundPlayer objects
 * that share one optional decoder module, and keeps the music and sound buttons' enabled and down
 * states in step. The music walks the lines of MusicFileNames through MusicIndex, where -1 means
 * nothing has started yet and -2 means the list ran out without rewinding; StartMusic and
 * MusicPlayerFinished advance it. StartSound runs for each step, StopBeforeTransition may cut the
 * previous sound, and the end of a sound releases the stepper's wait on it. BindFinishedEvents
 * must run after construction for the players' finished callbacks to reach this object.
 */
#include "player/ShowSounds.h"

#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/ShowStepper.h"
#include "core/Tools.h"
#include "core/VisteloNPics.h"
#include "widgets/KSCtrls.h"

using PictureLoading::RelFileName;

TShowSounds::TShowSounds(TShowStepper& Stepper, TMediaPlayer& MusicDevice, TSoundPlayerTimer& MusicTimer,
                         TKsSpeedButton& MusicButton, TMediaPlayer& SoundDevice, TSoundPlayerTimer& SoundTimer,
                         TKsSpeedButton& SoundButton)
    : stepper_(Stepper), musicButton_(MusicButton), soundButton_(SoundButton)
{
    DecoderPlayer = std::make_unique<TmyElPlayer>();
    DecoderPlayer->InUse = false;
    DecoderPlayer->PathToDLL = Setup::HomeDir + "elamp.esp";
    // If Init or SetPriority throws, the decoder is dropped and both players are given a null
    // decoder pointer.
    try {
        DecoderPlayer->Init();
        DecoderPlayer->SetPriority(15);
    } catch (const Exception&) {
        // Without the decoder module MPEG sounds go to the media player alone;
        // the show plays on.
        DecoderPlayer.reset();
    }
    // Both players share the same decoder object, or nullptr.
    MusicPlayer = std::make_unique<TSoundPlayer>(&MusicDevice, DecoderPlayer.get(), &MusicTimer);
    SoundPlayer = std::make_unique<TSoundPlayer>(&SoundDevice, DecoderPlayer.get(), &SoundTimer);
}

TShowSounds::~TShowSounds()
{
    // The players are released before the decoder they point to is deinitialised.
    SoundPlayer.reset();
    MusicPlayer.reset();
    if (DecoderPlayer) {
        try {
            // An error from Deinit is swallowed so that destruction completes.
            DecoderPlayer->Deinit();
        } catch (const Exception&) {
        }
        DecoderPlayer.reset();
    }
}

void TShowSounds::BindFinishedEvents()
{
    MusicPlayer->OnFinished = [this](TObject*, bool& Repeat) { MusicPlayerFinished(Repeat); };
    SoundPlayer->OnFinished = [this](TObject*, bool& Repeat) { SoundPlayerFinished(Repeat); };
}

// ---------------------------------------------------------------------------
// Music

bool TShowSounds::NextMusicFilename(std::string& Name)
{
    // -2: the list ran out and does not rewind. Returning false ends StartMusic's search.
    if (MusicIndex == -2) {
        Name.clear();
        return false;
    }
    const TVistelo& show = *stepper_.Show;
    const int lines = Tools::CountLines(show.MusicFileNames);
    // Example with three lines: index 2 becomes 3, which is >= 3, so it is 0 with AutoRewind and
    // -2 without. With -2 the name is empty but true is returned, so that attempt fails and the
    // next call stops the loop.
    if (MusicIndex == -1)
        MusicIndex = 0;
    else if (++MusicIndex >= lines)
        MusicIndex = show.AutoRewind ? 0 : -2;
    Name = MusicIndex == -2 ? std::string() : Tools::GetStrNr(show.MusicFileNames, MusicIndex);
    return true;
}

void TShowSounds::StartMusic()
{
    const TVistelo& show = *stepper_.Show;
    // The button stays disabled unless a music file loads.
    musicButton_.SetEnabled(false);
    MusicPlayer->ClearSound();
    bool firstStart = false;
    const int lines = Tools::CountLines(show.MusicFileNames);
    if (show.PlayMusic && lines > 0) {
        // Only before anything has played does AutoStartMusic decide whether playing begins; every
        // later file plays at once.
        firstStart = MusicIndex == -1;
        bool loaded = false;
        // At most one pass over the list, so a list of files that all fail to load cannot loop; an
        // empty resolved name counts as a failure.
        for (int attempt = 0; attempt < lines && !loaded; ++attempt) {
            std::string name;
            if (!NextMusicFilename(name))
                break;
            const std::string file = RelFileName(name, Setup::VisteloFilename);
            loaded = !file.empty() && MusicPlayer->LoadFromFile(file, false, Setup::ForceUseInternalMP3Player);
        }
        if (loaded) {
            if (!firstStart || show.AutoStartMusic)
                MusicPlayer->Play();
            musicButton_.SetEnabled(true);
        }
    }
    // The button is down only when the music is unmuted, a file loaded, and playing was not held
    // back at the first start.
    musicButton_.SetDown(!MusicPlayer->Muted && musicButton_.Enabled() && (show.AutoStartMusic || !firstStart));
}

void TShowSounds::MusicPlayerFinished(bool& Repeat)
{
    const TVistelo& show = *stepper_.Show;
    // The flag is set when the user paused through the button, so the end of the file neither
    // repeats it nor starts the next one.
    if (SoundPlayerUnit::DontRestartMusic) {
        Repeat = false;
    } else if (Tools::CountLines(show.MusicFileNames) != 1 || MusicIndex == -1) {
        Repeat = false;
        StartMusic();
    } else {
        Repeat = show.AutoRewind;
    }
}

void TShowSounds::EnableMusicButtonClick()
{
    // Pausing sets the shared DontRestartMusic flag, and playing clears it; the button's state
    // follows whether the music plays, not a mute flag.
    if (MusicPlayer->Playing()) {
        SoundPlayerUnit::DontRestartMusic = true;
        MusicPlayer->Pause();
        musicButton_.SetDown(false);
    } else {
        SoundPlayerUnit::DontRestartMusic = false;
        MusicPlayer->Play();
        musicButton_.SetDown(true);
    }
}

// ---------------------------------------------------------------------------
// Slide sounds

void TShowSounds::StopBeforeTransition(const TPicInfoObject& Pic)
{
    // The previous sound is stopped only if the show asks for it, that sound was not marked to go
    // on, and the incoming slide brings its own sound.
    if (stepper_.Show->StopSoundBeforeBlending && !KeepSound && !Pic.Sound.empty())
        SoundPlayer->Stop();
}

void TShowSounds::StartSound()
{
    soundButton_.SetEnabled(false);
    const TPicInfoObject* pic = stepper_.Show->Dia();
    const bool hasSound = !pic->Sound.empty();
    // A sound marked to go on keeps playing into slides without one.
    if (hasSound || !KeepSound)
        SoundPlayer->ClearSound();
    // With AutoStartSound off, no slide sound loads and the button stays disabled.
    if (hasSound && stepper_.Show->AutoStartSound) {
        const std::string file = RelFileName(pic->Sound, Setup::VisteloFilename);
        if (!file.empty() && SoundPlayer->LoadFromFile(file, pic->RepeatSound, Setup::ForceUseInternalMP3Player)) {
            // KeepSound changes only when a new sound loads, so its marking holds through the
            // slides without a sound.
            KeepSound = pic->DontStopSound;
            SoundPlayer->Play();
            soundButton_.SetEnabled(true);
        }
    }
    soundButton_.SetDown(!SoundPlayer->Muted && soundButton_.Enabled());
}

void TShowSounds::SoundPlayerFinished(bool& Repeat)
{
    // The callback may arrive when there is no show or no current slide.
    const TPicInfoObject* pic = stepper_.Show ? stepper_.Show->Dia() : nullptr;
    if (!pic)
        return;
    switch (pic->SynchronizeWithSound) {
    // Exact sync ends the sound without repeating and steps at once. Plain sync only releases the
    // wait, so the next timer tick moves on and Repeat is left as the player set it.
    case ssSyncExact:
        stepper_.SoundWaitReleased = true;
        Repeat = false;
        stepper_.DiaTimerTimer();
        break;
    case ssSync: stepper_.SoundWaitReleased = true; break;
    default: break;
    }
}

void TShowSounds::EnableSoundButtonClick()
{
    // Unlike the music, the sound uses a persistent Muted flag, which StartSound also reads for
    // the button's state on later slides.
    if (SoundPlayer->Muted) {
        SoundPlayer->Muted = false;
        SoundPlayer->Play();
        soundButton_.SetDown(true);
    } else {
        SoundPlayer->Muted = true;
        SoundPlayer->Pause();
        soundButton_.SetDown(false);
    }
}
