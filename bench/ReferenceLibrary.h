#pragma once
// The picture library the reference figures are measured with, started once
// per program and held to one thread: our readers and filters run on one
// thread too, so the ratios compare the work, not the cores.

#include <magick/MagickCore.h>

namespace benchtools {

inline void StartReferenceLibrary()
{
    static const bool started = [] {
        MagickCoreGenesis(nullptr, MagickFalse);
        SetMagickResourceLimit(ThreadResource, 1);
        return true;
    }();
    (void)started;
}

} // namespace benchtools
