#pragma once

// The sound libraries this layer opens by name when sound is first used, by
// the names the loader looks for: the programs do not link them, so a copy
// of a program to another machine learns of them here.

#include <string>
#include <vector>

namespace media {

struct SoundLibraryFile {
    std::string Name;
    // True for the synthesizer of MIDI files, which plays nothing without a
    // sound font of the machine's.
    bool Midi = false;
};

std::vector<SoundLibraryFile> SoundLibraryFiles();

} // namespace media
