#pragma once

// Three pictures of a list, all ticked and selected, put in place of the
// main window's list for one test: the option dialogs and assistants read
// the selection through the access layer.

#include "catalog/PicInfoUnit.h"

#include <memory>
#include <vector>

class TSelectedPictures : public TPicListAccess {
public:
    TSelectedPictures()
    {
        for (int i = 0; i < 3; ++i)
            entries.push_back(std::make_unique<TPicInfoObject>());
        previous_ = PicInfoUnit::PicListAccess;
        PicInfoUnit::PicListAccess = this;
    }
    ~TSelectedPictures() override { PicInfoUnit::PicListAccess = previous_; }
    TSelectedPictures(const TSelectedPictures&) = delete;
    TSelectedPictures& operator=(const TSelectedPictures&) = delete;

    TVistelo* Document() override { return &document; }
    int Count() override { return static_cast<int>(entries.size()); }
    TPicInfoObject* Object(int Index) override { return entries[static_cast<size_t>(Index)].get(); }
    int SelCount() override { return static_cast<int>(entries.size()); }
    bool Selected(int) override { return true; }
    bool Checked(int) override { return true; }
    int ItemIndex() override { return 0; }
    void SetItemIndex(int) override { }

    TConfigVistelo document;
    std::vector<std::unique_ptr<TPicInfoObject>> entries;

private:
    TPicListAccess* previous_ = nullptr;
};
