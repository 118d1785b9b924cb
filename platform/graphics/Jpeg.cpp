// TJPEGImage: the picture, its decoding and its compression.

#include "platform/graphics/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.Trap.h"
#include "platform/rtl/LargeMemory.h"
#include "platform/rtl/Streams.h"

using namespace gfx::JpegTrap;

IMPLEMENT_CLASS(TJPEGImage)

// The library calls below are trapped as Jpeg.Trap.h describes.
namespace {

// Caps the library's memory manager at 1 GiB (1 << 30 bytes) of working memory per decoder.
constexpr long MaxLibraryMemory = 1L << 30;

// max_memory_to_use is set after creation, which is where the memory manager comes from.
// jpeg_mem_src reads the size bytes straight from data, which must outlive the decompressor.
bool TryCreate(jpeg_decompress_struct* cinfo, ErrorTrap* trap, const std::uint8_t* data, unsigned long size)
{
    if (setjmp(trap->jump))
        return false;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = MaxLibraryMemory;
    jpeg_mem_src(cinfo, data, size);
    return true;
}

bool TryReadHeader(jpeg_decompress_struct* cinfo, ErrorTrap* trap)
{
    if (setjmp(trap->jump))
        return false;
    // Any result other than JPEG_HEADER_OK counts as failure, as does a trapped library error.
    return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

bool TryCalcDimensions(jpeg_decompress_struct* cinfo, ErrorTrap* trap)
{
    if (setjmp(trap->jump))
        return false;
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

bool TryStart(jpeg_decompress_struct* cinfo, ErrorTrap* trap)
{
    if (setjmp(trap->jump))
        return false;
    return jpeg_start_decompress(cinfo) == TRUE;
}

// read receives the number of rows actually produced, which can be fewer than count.
bool TryReadRows(jpeg_decompress_struct* cinfo, ErrorTrap* trap, JSAMPARRAY rows, JDIMENSION count, JDIMENSION* read)
{
    if (setjmp(trap->jump))
        return false;
    *read = jpeg_read_scanlines(cinfo, rows, count);
    return *read > 0;
}

bool TryFinish(jpeg_decompress_struct* cinfo, ErrorTrap* trap)
{
    if (setjmp(trap->jump))
        return false;
    jpeg_finish_decompress(cinfo);
    return true;
}

// A decompressor over bytes in memory, destroyed on every way out.
class Decompressor {
public:
    // created_ comes from cinfo.mem rather than from TryCreate's result, because creation can fail
    // after the memory manager already exists; the object must then still be destroyed. A failed
    // creation raises the trapped message.
    explicit Decompressor(const rtl::TLargeBytes& data)
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        InstallTrap(trap);
        cinfo.err = &trap.pub;
        const bool created = TryCreate(&cinfo, &trap, data.data(), static_cast<unsigned long>(data.size()));
        created_ = cinfo.mem != nullptr;
        if (!created) {
            if (created_)
                jpeg_destroy_decompress(&cinfo);
            Fail();
        }
    }
    ~Decompressor()
    {
        if (created_)
            jpeg_destroy_decompress(&cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    [[noreturn]] void Fail() const { RaiseTrapped(trap); }

    // Public so the Try* functions can be handed &cinfo and &trap. cinfo.err points into trap,
    // which is why copying is deleted.
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;

private:
    bool created_ = false;
};

// jpeg_mem_dest has the library allocate the output buffer and update buffer and size as the
// output grows; Compressor frees the buffer with std::free.
bool TryCreate(jpeg_compress_struct* cinfo, ErrorTrap* trap, unsigned char** buffer, unsigned long* size)
{
    if (setjmp(trap->jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, size);
    return true;
}

// Passed to TryConfigure by pointer, so that function's frame holds no C++ object across setjmp.
struct CompressSettings {
    int Quality;
    bool Grayscale;
    bool Progressive;
};

// The order matters: jpeg_set_defaults comes first because it overwrites quality and colour
// settings. force_baseline TRUE keeps the quantisation tables within the baseline 8-bit range.
// Compression starts here and writes all tables.
bool TryConfigure(jpeg_compress_struct* cinfo, ErrorTrap* trap, const CompressSettings* settings)
{
    if (setjmp(trap->jump))
        return false;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, settings->Quality, TRUE);
    if (settings->Grayscale)
        jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
    if (settings->Progressive)
        jpeg_simple_progression(cinfo);
    jpeg_start_compress(cinfo, TRUE);
    return true;
}

bool TryWriteRows(jpeg_compress_struct* cinfo, ErrorTrap* trap, JSAMPARRAY rows, JDIMENSION count)
{
    if (setjmp(trap->jump))
        return false;
    // Fewer rows accepted than given counts as failure.
    return jpeg_write_scanlines(cinfo, rows, count) == count;
}

bool TryFinish(jpeg_compress_struct* cinfo, ErrorTrap* trap)
{
    if (setjmp(trap->jump))
        return false;
    jpeg_finish_compress(cinfo);
    return true;
}

class Compressor {
public:
    // A failed creation frees any buffer already allocated before raising. On every other way out
    // the destructor frees the buffer, including after data_ has copied it.
    Compressor()
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        InstallTrap(trap);
        cinfo.err = &trap.pub;
        const bool created = TryCreate(&cinfo, &trap, &buffer, &size);
        created_ = cinfo.mem != nullptr;
        if (!created) {
            if (created_)
                jpeg_destroy_compress(&cinfo);
            std::free(buffer);
            Fail();
        }
    }
    ~Compressor()
    {
        if (created_)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    [[noreturn]] void Fail() const { RaiseTrapped(trap); }

    jpeg_compress_struct cinfo;
    ErrorTrap trap;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

private:
    bool created_ = false;
};

// A scale of value n divides by 2^n, so value 2 gives 4.
int ScaleDenominator(TJPEGScale scale) { return 1 << static_cast<int>(scale); }

// Whether the library met a marker in place of coded data: the file's end
// (the source ends it with an end-of-image marker) or a segment cut short.
// Restart markers belong to the data.
bool CodedDataEnded(const jpeg_decompress_struct& cinfo)
{
    // unread_marker holds a marker code the decoder met while expecting coded data, and 0 means
    // none. The eight codes from RST0 separate restart intervals inside the data and so do not
    // count.
    const int marker = cinfo.unread_marker;
    return marker != 0 && !(marker >= JPEG_RST0 && marker < JPEG_RST0 + 8);
}

// Rows `from` to the last of a 24-bit bitmap in mid grey.
void FillGrey(TBitmap& bitmap, int from)
{
    // Writes 128 into each of B, G and R for every pixel, from row `from` to the last.
    for (int y = from; y < bitmap.Height(); ++y)
        std::memset(bitmap.ScanLine(y), 128, static_cast<std::size_t>(bitmap.Width()) * 3);
}

// Whether the bytes behind a scan's header (where the header reader stops)
// hold coded data, not the end of the file or a marker at once.
bool ScanHasData(const jpeg_source_mgr& source)
{
    // After the header reader stops, the buffer starts at the scan's coded data. 0xFF followed by
    // a non-zero byte is a marker, while 0xFF 0x00 is a stuffed data byte. So FF D9 there means
    // the scan holds nothing, and a single byte left counts as data.
    const std::size_t left = source.bytes_in_buffer;
    const JOCTET* next = source.next_input_byte;
    return left > 0 && !(left >= 2 && next[0] == 0xFF && next[1] != 0x00);
}

// CMYK as stored by the common Adobe writers is inverted (255 = no ink).
void CmykRowToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width, bool inverted)
{
    // Values are first brought to the 255 = no ink form. Each channel is then its ink's value
    // scaled by black, rounded: blue from yellow, green from magenta, red from cyan. Inverted c =
    // 0 with m = y = k = 255 gives B = G = 255 and R = 0, which is cyan.
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int c = inverted ? cmyk[0] : 255 - cmyk[0];
        const int m = inverted ? cmyk[1] : 255 - cmyk[1];
        const int y = inverted ? cmyk[2] : 255 - cmyk[2];
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// Expands grey bytes at the start of the row into B,G,R, back to front so
// that it works in place.
void GrayRowToBgrInPlace(std::uint8_t* row, int width)
{
    // Pixel x's grey byte sits at index x and is written to 3x..3x+2. Going from the last pixel
    // down, no write lands on a grey byte not yet read. The row must hold 3 * width bytes.
    for (int x = width - 1; x >= 0; --x) {
        const std::uint8_t g = row[x];
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = g;
    }
}

void BgrRowToGray(std::uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x, row += 3) {
        // Fixed-point weights for B, G and R out of 16384 (2^14); adding 8192 rounds. The weights
        // sum to 16384, so white (255, 255, 255) stays 255.
        const int luma = (row[0] * 1868 + row[1] * 9617 + row[2] * 4899 + 8192) >> 14;
        row[0] = row[1] = row[2] = static_cast<std::uint8_t>(luma);
    }
}

} // namespace

// What ReadHeader caches: the stored size before scaling and whether the file is progressive.
struct TJPEGImage::Header {
    int Width = 0;
    int Height = 0;
    bool Progressive = false;
};

namespace gfx {
// Rounds up: side 1001 at denominator 4 gives (1001 + 3) / 4 = 251.
int JpegScaledSize(int side, TJPEGScale scale)
{
    const int denominator = ScaleDenominator(scale);
    return (side + denominator - 1) / denominator;
}
} // namespace gfx

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

// A JPEG source copies the data, the cached header and a deep copy of any decoded bitmap, so the
// two pictures stay independent. A TBitmap source becomes the picture's pixels.
void TJPEGImage::Assign(const TPersistent* source)
{
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(source)) {
        if (jpeg == this)
            return;
        data_ = jpeg->data_;
        header_ = jpeg->header_ ? std::make_unique<Header>(*jpeg->header_) : nullptr;
        bitmap_.reset();
        if (jpeg->bitmap_) {
            bitmap_ = std::make_unique<TBitmap>();
            bitmap_->Assign(jpeg->bitmap_.get());
        }
        scale_ = jpeg->scale_;
        performance_ = jpeg->performance_;
        grayscale_ = jpeg->grayscale_;
        CompressionQuality = jpeg->CompressionQuality;
        ProgressiveEncoding = jpeg->ProgressiveEncoding;
        Changed(this);
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        AssignBitmap(*bitmap);
        return;
    }
    TGraphic::Assign(source);
}

// The copy is converted to 24-bit, the layout Compress hands the library. Clearing data_ makes the
// pixels the picture; a JPEG file is made from them when one is needed.
void TJPEGImage::AssignBitmap(const TBitmap& source)
{
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(&source);
    copy->SetPixelFormat(pf24bit);
    bitmap_ = std::move(copy);
    data_.clear();
    header_.reset();
    Changed(this);
}

void TJPEGImage::AssignTo(TPersistent* dest) const
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        // With a cached bitmap, or with no data (Bitmap then yields an empty one), the cached
        // pixels are copied.
        if (bitmap_ || data_.empty()) {
            // Decoding fills a cache; the picture itself does not change.
            bitmap->Assign(&const_cast<TJPEGImage*>(this)->Bitmap());
            return;
        }
        // Nothing decoded yet: the pixels go straight into the destination, so a
        // large picture is neither held twice nor copied.
        const TBitmap blank;
        // The destination is emptied first so its old pixels are freed before decoding. On failure
        // it is left empty and the error passes on.
        bitmap->Assign(&blank);
        try {
            const_cast<TJPEGImage*>(this)->DecodeInto(*bitmap);
        } catch (...) {
            bitmap->Assign(&blank);
            throw;
        }
        return;
    }
    TGraphic::AssignTo(dest);
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect)
{
    if (Empty())
        return;
    // Decodes on first draw and keeps the bitmap for later draws.
    canvas.StretchDraw(rect, Bitmap());
}

// Reads the header once and caches it until the data changes. The decompressor is destroyed on
// return, whether or not an exception is thrown.
const TJPEGImage::Header& TJPEGImage::ReadHeader() const
{
    if (header_)
        return *header_;
    Decompressor decoder(data_);
    if (!TryReadHeader(&decoder.cinfo, &decoder.trap))
        decoder.Fail();
    auto header = std::make_unique<Header>();
    header->Width = static_cast<int>(decoder.cinfo.image_width);
    header->Height = static_cast<int>(decoder.cinfo.image_height);
    header->Progressive = decoder.cinfo.progressive_mode != 0;
    header_ = std::move(header);
    return *header_;
}

// A decoded bitmap already has the scale applied. Otherwise the header's width is scaled the same
// way the decoder will, so the value is the same before and after decoding.
int TJPEGImage::Width() const
{
    if (bitmap_)
        return bitmap_->Width();
    if (data_.empty())
        return 0;
    return gfx::JpegScaledSize(ReadHeader().Width, scale_);
}

int TJPEGImage::Height() const
{
    if (bitmap_)
        return bitmap_->Height();
    if (data_.empty())
        return 0;
    return gfx::JpegScaledSize(ReadHeader().Height, scale_);
}

// The size follows from the data and the scale alone.
void TJPEGImage::SetWidth(int) { throw EJPEG("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(int) { throw EJPEG("Cannot change the size of a JPEG image"); }

// Empty only when there is neither data nor a non-empty bitmap.
bool TJPEGImage::Empty() const { return data_.empty() && (!bitmap_ || bitmap_->Empty()); }

bool TJPEGImage::ProgressiveDisplay() const { return !data_.empty() && ReadHeader().Progressive; }

// The rest of the stream is taken unchecked, so a damaged file shows only when the header or
// pixels are first needed. Both caches are dropped so they cannot describe the previous data.
void TJPEGImage::LoadFromStream(TStream& stream)
{
    const std::int64_t size = stream.Size() - stream.Position();
    const auto length = static_cast<size_t>(std::max<std::int64_t>(size, 0));
    // A photo's file is megabytes: read into memory of large pages, it is
    // read in a fraction of the time ordinary heap memory takes to map in.
    rtl::TLargeBytes bytes(length);
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    data_ = std::move(bytes);
    header_.reset();
    bitmap_.reset();
    Changed(this);
}

void TJPEGImage::SaveToStream(TStream& stream)
{
    // A picture that exists only as pixels is first compressed with the current quality and
    // settings.
    JPEGNeeded();
    if (!data_.empty())
        stream.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

// Called when a decoding setting changes: it drops the cached bitmap so the next Bitmap() call
// decodes with the new setting.
void TJPEGImage::DecodedPixelsChanged()
{
    if (data_.empty())
        return; // the pixels are the picture: nothing to redo
    bitmap_.reset();
    Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    DecodedPixelsChanged();
}

void TJPEGImage::SetPerformance(TJPEGPerformance performance)
{
    if (performance == performance_)
        return;
    performance_ = performance;
    DecodedPixelsChanged();
}

void TJPEGImage::SetGrayscale(bool grayscale)
{
    if (grayscale == grayscale_)
        return;
    grayscale_ = grayscale;
    DecodedPixelsChanged();
}

void TJPEGImage::FreeBitmap()
{
    // Only when data_ can rebuild the bitmap; otherwise the bitmap is the picture and is kept.
    if (!data_.empty())
        bitmap_.reset();
}

TBitmap& TJPEGImage::Bitmap()
{
    DIBNeeded();
    return *bitmap_;
}

// Leaves bitmap_ always set, so Bitmap() can return a reference: an empty picture gets a 0 × 0
// 24-bit bitmap.
void TJPEGImage::DIBNeeded()
{
    if (bitmap_)
        return;
    if (data_.empty()) {
        bitmap_ = std::make_unique<TBitmap>(0, 0, pf24bit);
        return;
    }
    Decode();
}

void TJPEGImage::ReportProgress(TProgressStage stage, int row, int rows)
{
    if (!OnProgress)
        return;
    // The percentage is computed in 64 bits so row * 100 cannot overflow; row 50 of 200 gives 25,
    // and rows 0 gives 0.
    const int percent = rows > 0 ? static_cast<int>(static_cast<std::int64_t>(row) * 100 / rows) : 0;
    Progress(this, stage, static_cast<std::uint8_t>(percent), false, TRect{}, std::string());
}

void TJPEGImage::Decode()
{
    // Decodes into a local, so a failure leaves bitmap_ null rather than half filled.
    auto bitmap = std::make_unique<TBitmap>();
    DecodeInto(*bitmap);
    bitmap_ = std::move(bitmap);
}

void TJPEGImage::DecodeInto(TBitmap& bitmap)
{
    Decompressor decoder(data_);
    jpeg_decompress_struct& cinfo = decoder.cinfo;
    if (!TryReadHeader(&cinfo, &decoder.trap))
        decoder.Fail();
    // A file that ends early shows what it holds and the rest grey; one that
    // ends before its first scan holds any data is no picture.
    if (!ScanHasData(*cinfo.src))
        RaiseLibraryError(decoder.trap, reinterpret_cast<j_common_ptr>(&cinfo), JWRN_JPEG_EOF);
    // CMYK and YCCK are decoded as CMYK and converted here, with grayscale_ applied after the
    // conversion. Other pictures come out grey when grayscale_ is set or the file is grey, and as
    // B, G, R otherwise.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grayOut = !cmyk && (grayscale_ || cinfo.jpeg_color_space == JCS_GRAYSCALE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(ScaleDenominator(scale_));
    cinfo.out_color_space = cmyk ? JCS_CMYK : grayOut ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // jpBestSpeed trades quality for time: it uses the fast integer DCT and simple upsampling.
    if (performance_ == jpBestSpeed) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    if (!TryCalcDimensions(&cinfo, &decoder.trap))
        decoder.Fail();
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    // Checked once the output size is known but before any row memory is allocated. The product is
    // the padded row size times the height, in 64 bits.
    if (static_cast<std::int64_t>(gfx::BitmapRowStride(width, 24)) * height > MaxDecodedBytes)
        throw EOutOfMemory("Das JPEG-Bild von " + std::to_string(width) + " × " + std::to_string(height) +
                           " Bildpunkten ist zu groß für den Arbeitsspeicher.");
    if (!TryStart(&cinfo, &decoder.trap))
        decoder.Fail();

    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    std::vector<std::uint8_t> cmykRow(cmyk ? static_cast<size_t>(width) * 4 : 0);
    // saw_Adobe_marker decides whether the CMYK values are read as inverted.
    const bool invertedCmyk = cinfo.saw_Adobe_marker;
    // Once the coded data of a single scan has ended, the library decodes
    // the rest to mid grey (all its blocks are empty). Those rows are filled
    // so a few block rows on, where the last real ones can no longer reach:
    // a small file that declares a large picture costs its rows' memory,
    // not their decoding.
    const bool greyAfterData = !cmyk && !jpeg_has_multiple_scans(&cinfo);
    // The output rows one block row spans, for example 2 * 8 = 16 for vertically subsampled colour
    // at full scale; never less than 1.
    const int blockRows = std::max(cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size, 1);
    int greyFrom = height;
    ReportProgress(psStarting, 0, height);
    constexpr int BatchRows = 16;
    JSAMPROW rows[BatchRows];
    while (cinfo.output_scanline < cinfo.output_height) {
        const int first = static_cast<int>(cinfo.output_scanline);
        // Worked example: with blockRows 16 and coded data found to have ended at first = 100,
        // greyFrom = min(height, (100 / 16 + 4) * 16) = 160. Rows 100 to 159 are still decoded;
        // from 160 on FillGrey fills the rest and the loop ends. The 64-bit product keeps a huge
        // height from overflowing.
        if (greyAfterData && greyFrom == height && CodedDataEnded(cinfo))
            greyFrom = static_cast<int>(
                std::min<std::int64_t>(height, (first / blockRows + 4) * std::int64_t{blockRows}));
        if (first >= greyFrom) {
            FillGrey(bitmap, first);
            break;
        }
        // CMYK reads one row at a time into the scratch row and converts it into the bitmap
        // afterwards. Other pictures read up to 16 rows straight into the bitmap's scan lines.
        const int batch = cmyk ? 1 : std::min(BatchRows, height - first);
        for (int i = 0; i < batch; ++i)
            rows[i] = cmyk ? cmykRow.data() : bitmap.ScanLine(first + i);
        JDIMENSION read = 0;
        if (!TryReadRows(&cinfo, &decoder.trap, rows, static_cast<JDIMENSION>(batch), &read))
            decoder.Fail();
        // Only the rows actually returned are converted. Grey output fills the first width bytes
        // of each line and is spread out in place.
        for (int i = 0; i < static_cast<int>(read); ++i) {
            std::uint8_t* line = bitmap.ScanLine(first + i);
            if (cmyk) {
                CmykRowToBgr(cmykRow.data(), line, width, invertedCmyk);
                if (grayscale_)
                    BgrRowToGray(line, width);
            } else if (grayOut) {
                GrayRowToBgrInPlace(line, width);
            }
        }
        ReportProgress(psRunning, static_cast<int>(cinfo.output_scanline), height);
    }
    // Rows filled here are not the library's: it is destroyed unfinished.
    if (cinfo.output_scanline == cinfo.output_height && !TryFinish(&cinfo, &decoder.trap))
        decoder.Fail();
    ReportProgress(psEnding, height, height);
}

void TJPEGImage::JPEGNeeded()
{
    // Only a picture held as non-empty pixels with no data gets compressed; existing data is kept
    // as it was loaded.
    if (data_.empty() && bitmap_ && !bitmap_->Empty())
        Compress();
}

void TJPEGImage::Compress()
{
    // Rows go to the library straight from the 24-bit bitmap's scan lines as B, G, R. Quality is
    // clamped, so 0 becomes 1 and 150 becomes 100. On success data_ holds the new file, the header
    // cache is dropped and bitmap_ is kept.
    if (!bitmap_ && !data_.empty())
        Decode();
    if (!bitmap_ || bitmap_->Empty())
        return;
    TBitmap& source = *bitmap_;
    Compressor encoder;
    jpeg_compress_struct& cinfo = encoder.cinfo;
    cinfo.image_width = static_cast<JDIMENSION>(source.Width());
    cinfo.image_height = static_cast<JDIMENSION>(source.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    const CompressSettings settings{std::clamp(CompressionQuality, 1, 100), grayscale_, ProgressiveEncoding};
    if (!TryConfigure(&cinfo, &encoder.trap, &settings))
        encoder.Fail();
    ReportProgress(psStarting, 0, source.Height());
    for (int y = 0; y < source.Height(); ++y) {
        JSAMPROW row = source.ScanLine(y);
        if (!TryWriteRows(&cinfo, &encoder.trap, &row, 1))
            encoder.Fail();
        ReportProgress(psRunning, y + 1, source.Height());
    }
    if (!TryFinish(&cinfo, &encoder.trap))
        encoder.Fail();
    ReportProgress(psEnding, source.Height(), source.Height());
    data_.assign(encoder.buffer, encoder.buffer + encoder.size);
    header_.reset();
}

std::vector<std::uint8_t> TJPEGImage::Data()
{
    // Returns a copy of the file's bytes, compressing the pixels first where needed.
    JPEGNeeded();
    return {data_.begin(), data_.end()};
}
