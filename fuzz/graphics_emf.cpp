// Enhanced metafile reading and playing its records, drawn into the page and
// mirrored into one of its corners.
#include "fuzz/MetafileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzMetafile(data, size); }
