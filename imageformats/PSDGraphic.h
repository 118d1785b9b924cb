#pragma once
// TPSDGraphic reads the flattened composite image of Photoshop files: grey,
// duotone, bitmap, indexed, RGB(A), multichannel, CMYK and Lab, 8 or 16 bits
// a sample, raw or PackBits.

#include <cstdint>
#include <vector>

#include "imageformats/FormatGraphic.h"

class TPSDGraphic : public TFormatGraphic {
    DECLARE_CLASS_META(TPSDGraphic, TFormatGraphic, TFormatGraphicMetaOf<TPSDGraphic>)

public:
    // "8BPS" (any case) and version 1.
    static bool CanLoad(TStream& stream);

    bool ReadImageProperties(TStream& stream, int imageIndex) override;
    // A damaged or unsupported file raises EImageRefused.
    void LoadFromStream(TStream& stream) override;

private:
    // The PackBits table's lengths of the first `rows` of its `entries` rows,
    // checked against the file before anything is claimed for them: the rows
    // lie in what the stream still holds, and each could fill its width.
    static std::vector<std::uint16_t> ReadRowLengths(TStream& stream, std::int64_t entries, std::int64_t rows,
                                                     std::int64_t rowBytes);
    // Reads the packed rows the lengths tell and decodes each into its row.
    static void DecodeRows(TStream& stream, const std::vector<std::uint16_t>& rowLengths, std::uint8_t* pixels,
                           std::int64_t rowBytes);
};
