#pragma once

// A catalog host for tests that only look at the catalog: it opens on the
// first picture, and the catalog's commands, moves and drops do nothing.

#include "catalog/CatalogUnit.h"

#include <string>
#include <vector>

class TLookingHost : public TCatalogHost {
public:
    int StartIndex() override { return 0; }
    bool StartSelected(int) override { return false; }
    void Run(TCatalogCommand, TCatalogForm&) override { }
    void MovePicture(int, int) override { }
    void PicturesMoved(int, int) override { }
    void AddFiles(const std::vector<std::string>&) override { }
    void Leave(TCatalogForm&) override { }
    bool AnimateLogo() override { return false; }
};
