#pragma once
// TMetafile: a picture kept as drawing commands, a Windows metafile (.wmf,
// with or without the placeable header) or an enhanced metafile (.emf).
// Drawing plays the commands scaled into the rectangle, so the picture is
// sharp at any size; where it draws nothing, what lay below stays (a
// metafile is transparent). The file's bytes are kept and saved back
// unchanged.
//
// Loading checks the whole file: one that is not a metafile, or whose
// records leave the file, raises EInvalidGraphic ("Bild konnte nicht geladen
// werden. Ungültiges oder unerwartetes WMF Bildformat.", or EMF) and leaves
// the picture as it was. Commands the player does not know are passed over.

#include <memory>

#include "platform/graphics/Graphic.h"

namespace gfx::metafile {
struct Document;
}

class TMetafile : public TGraphic {
    DECLARE_CLASS(TMetafile, TGraphic)

public:
    TMetafile();
    ~TMetafile() override;
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;

    // From another metafile (sharing its commands); nullptr empties.
    void Assign(const TPersistent* source) override;

    void Draw(TCanvas& canvas, const TRect& rect) override;
    // The natural size in screen pixels: the placeable box at its units per
    // inch, the frame of an enhanced metafile, or the window a plain
    // metafile's commands set, else the box of what they draw (text as its
    // font fills it), a logical unit a pixel. Setting a side changes only
    // the size.
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool Empty() const override { return !document_; }
    // True for an enhanced metafile.
    bool Enhanced() const;

    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

private:
    std::shared_ptr<const gfx::metafile::Document> document_;
    int width_ = 0;
    int height_ = 0;
};
