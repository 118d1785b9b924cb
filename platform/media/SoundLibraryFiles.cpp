/*
 * Lists the four sound library files by the names the loader opens, flagging only the MIDI
 * synthesizer's.
 */
#include "platform/media/SoundLibraryFiles.h"

namespace media {

std::vector<SoundLibraryFile> SoundLibraryFiles()
{
    return {{VISTELO_SDL2_SONAME, false},
            {VISTELO_MPG123_SONAME, false},
            {VISTELO_FLUIDSYNTH_SONAME, true},
            {VISTELO_ALSA_SONAME, false}};
}

} // namespace media
