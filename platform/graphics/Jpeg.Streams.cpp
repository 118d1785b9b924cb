// The picture readers' access to the library: the size of a JPEG stream and
// the decoder of JPEG data embedded in other formats.

#include "platform/graphics/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/graphics/Jpeg.Trap.h"
#include "platform/rtl/Streams.h"

using namespace gfx::JpegTrap;

namespace {

// Bytes read from the stream per refill. It is also the size of the source's buffer, so a refill
// never writes past it.
constexpr std::size_t StreamBlockSize = 4096;

// Raises the library error `code` from inside a callback.
void FailInCallback(j_common_ptr cinfo, int code)
{
    // error_exit is the trap's handler, which longjmps to the active Try* function, so control
    // does not come back here.
    cinfo->err->msg_code = code;
    cinfo->err->error_exit(cinfo);
}

// A source reading a TStream in blocks; the record and its buffer come from
// the library's permanent pool.
struct StreamSource {
    // First member, so the library's cinfo->src pointer can be cast back to the whole record.
    jpeg_source_mgr pub;
    TStream* stream;
    JOCTET* buffer;
    // True until the first refill; an empty read at that point is an empty stream rather than a
    // short one.
    bool startOfFile;
};

StreamSource& StreamSourceOf(j_decompress_ptr cinfo) { return *reinterpret_cast<StreamSource*>(cinfo->src); }

void InitStreamSource(j_decompress_ptr cinfo) { StreamSourceOf(cinfo).startOfFile = true; }

// Refills the block buffer. An exception from the stream is caught here and turned into
// JERR_FILE_READ only after the catch block has ended. This keeps a C++ exception from unwinding
// through the library's frames and keeps the longjmp from leaving an active handler behind.
boolean FillFromStream(j_decompress_ptr cinfo)
{
    StreamSource& source = StreamSourceOf(cinfo);
    std::int64_t count = 0;
    bool failed = false;
    try {
        count = source.stream->Read(source.buffer, StreamBlockSize);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed)
        FailInCallback(reinterpret_cast<j_common_ptr>(cinfo), JERR_FILE_READ);
    // At the end of the stream there are two cases. An empty stream fails with JERR_INPUT_EMPTY.
    // Otherwise a warning, which the trap ignores, and a fake FF D9 end-of-image marker let the
    // library finish with the data it has.
    if (count <= 0) {
        if (source.startOfFile)
            FailInCallback(reinterpret_cast<j_common_ptr>(cinfo), JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        count = 2;
    }
    source.pub.next_input_byte = source.buffer;
    source.pub.bytes_in_buffer = static_cast<std::size_t>(count);
    source.startOfFile = false;
    return TRUE;
}

// Skips count bytes, refilling whole buffers as needed. Example: count 5000 with 1000 bytes
// buffered drops those 1000, refills 4096, then advances 4000 into the new block, leaving 96. At
// the stream's end each refill yields the two marker bytes, so count still falls.
void SkipInStream(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& pub = StreamSourceOf(cinfo).pub;
    while (static_cast<std::size_t>(count) > pub.bytes_in_buffer) {
        count -= static_cast<long>(pub.bytes_in_buffer);
        FillFromStream(cinfo);
    }
    pub.next_input_byte += count;
    pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// Nothing to release: the record and its buffer belong to the library's permanent pool.
void TermNothing(j_decompress_ptr) { }

// Allocated from JPOOL_PERMANENT, so jpeg_destroy_decompress frees them. This must run after
// jpeg_create_decompress, which creates the memory manager used here. bytes_in_buffer 0 makes the
// first read call FillFromStream.
void InstallStreamSource(j_decompress_ptr cinfo, TStream& stream)
{
    auto* source = static_cast<StreamSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamSource)));
    source->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, StreamBlockSize));
    source->pub.init_source = InitStreamSource;
    source->pub.fill_input_buffer = FillFromStream;
    source->pub.skip_input_data = SkipInStream;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermNothing;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    source->stream = &stream;
    cinfo->src = &source->pub;
}

// require_image FALSE makes a stream of tables only return instead of failing.
bool TryReadStreamHeader(jpeg_decompress_struct* cinfo, ErrorTrap* trap, TStream* stream)
{
    if (setjmp(trap->jump))
        return false;
    jpeg_create_decompress(cinfo);
    InstallStreamSource(cinfo, *stream);
    jpeg_read_header(cinfo, FALSE);
    return true;
}

} // namespace

// width and height are written only on success. The library object is destroyed before the trapped
// error is raised, so its memory is released on the exception path too.
void gfx::ReadJpegSize(TStream& stream, std::uint32_t& width, std::uint32_t& height)
{
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorTrap trap;
    InstallTrap(trap);
    cinfo.err = &trap.pub;
    const bool read = TryReadStreamHeader(&cinfo, &trap, &stream);
    if (read) {
        width = cinfo.image_width;
        height = cinfo.image_height;
    }
    jpeg_destroy_decompress(&cinfo);
    if (!read)
        RaiseTrapped(trap);
}

// The decoder's library records. The source manager comes first, so that
// the library's pointer to it leads back here; the record stays where it was
// made, as the library keeps pointers into it.
struct gfx::TJpegStreamDecoder::State {
    jpeg_source_mgr source{};
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    // Lets the static callbacks reach the decoder's OnDataEnd.
    TJpegStreamDecoder* owner = nullptr;
    // Set only after jpeg_create_decompress has returned, so cleanup knows whether there is
    // anything to destroy.
    bool created = false;
    const std::uint8_t* data = nullptr; // the tables or the stream being read
    std::size_t size = 0;

    static State& Of(j_decompress_ptr cinfo) { return *reinterpret_cast<State*>(cinfo->src); }

    // The library calls this whenever it starts reading a datastream, including after jpeg_abort,
    // so each ReadTables or ReadHeader call reads the data that call has just set.
    static void InitSource(j_decompress_ptr cinfo)
    {
        State& s = Of(cinfo);
        s.source.next_input_byte = s.data;
        s.source.bytes_in_buffer = s.size;
    }
    // Past the stream's end: tell, then end the image.
    static boolean FillInputBuffer(j_decompress_ptr cinfo)
    {
        State& s = Of(cinfo);
        // OnDataEnd, when set, is told each time the data runs out.
        if (s.owner->OnDataEnd)
            s.owner->OnDataEnd();
        // Static because the library keeps reading through next_input_byte after this callback
        // returns.
        static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
        s.source.next_input_byte = endOfImage;
        s.source.bytes_in_buffer = 2;
        return TRUE;
    }
    static void SkipInputData(j_decompress_ptr cinfo, long count)
    {
        State& s = Of(cinfo);
        if (count <= 0)
            return;
        // A skip beyond the buffered bytes means the segment runs past the data, so it is handled
        // as the data's end.
        if (static_cast<std::size_t>(count) > s.source.bytes_in_buffer) {
            FillInputBuffer(cinfo);
            return;
        }
        s.source.next_input_byte += count;
        s.source.bytes_in_buffer -= static_cast<std::size_t>(count);
    }

    // The trapped library calls (see Jpeg.Trap.h).
    static bool TryCreate(State* s);
    static bool TryReadTables(State* s, int* result);
    static bool TryReadHeader(State* s);
    static bool TryReadRows(State* s, std::uint8_t* rows, int stride, int rowCount, int* read);
};

// src is set after jpeg_create_decompress because creation resets the structure apart from its
// error handler. created is set first so the constructor knows the object must be destroyed.
bool gfx::TJpegStreamDecoder::State::TryCreate(State* s)
{
    if (setjmp(s->trap.jump))
        return false;
    jpeg_create_decompress(&s->info);
    s->created = true;
    s->info.src = &s->source;
    return true;
}

// Returns whether the data held only tables (JPEG_HEADER_TABLES_ONLY); those tables stay loaded
// for the abbreviated images that follow.
bool gfx::TJpegStreamDecoder::State::TryReadTables(State* s, int* result)
{
    if (setjmp(s->trap.jump))
        return false;
    *result = jpeg_read_header(&s->info, FALSE);
    return true;
}

// jpeg_abort first returns the object to its start state after an earlier tables read or image,
// keeping loaded tables, so this header is read from the newly set data.
bool gfx::TJpegStreamDecoder::State::TryReadHeader(State* s)
{
    if (setjmp(s->trap.jump))
        return false;
    jpeg_abort(reinterpret_cast<j_common_ptr>(&s->info));
    jpeg_read_header(&s->info, TRUE);
    return true;
}

// Row i is written at rows + i * stride. Reading stops at rowCount or at the image's end. A fully
// read image is finished and a partly read one aborted, so either way the object can read another
// header afterwards.
bool gfx::TJpegStreamDecoder::State::TryReadRows(State* s, std::uint8_t* rows, int stride, int rowCount, int* read)
{
    if (setjmp(s->trap.jump))
        return false;
    jpeg_start_decompress(&s->info);
    *read = 0;
    while (*read < rowCount && s->info.output_scanline < s->info.output_height) {
        JSAMPROW row = rows + static_cast<std::size_t>(*read) * stride;
        if (jpeg_read_scanlines(&s->info, &row, 1) != 1)
            break;
        ++*read;
    }
    if (s->info.output_scanline == s->info.output_height)
        jpeg_finish_decompress(&s->info);
    else
        jpeg_abort(reinterpret_cast<j_common_ptr>(&s->info));
    return true;
}

// State lives in its own heap allocation that is never moved, because the library holds pointers
// into it. The trap and callbacks are set before creation, and a failed creation is cleaned up and
// raised as EJPEG.
gfx::TJpegStreamDecoder::TJpegStreamDecoder() : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.owner = this;
    InstallTrap(s.trap);
    s.info.err = &s.trap.pub;
    s.source.init_source = State::InitSource;
    s.source.fill_input_buffer = State::FillInputBuffer;
    s.source.skip_input_data = State::SkipInputData;
    s.source.resync_to_restart = jpeg_resync_to_restart;
    s.source.term_source = TermNothing;
    if (!State::TryCreate(&s)) {
        if (s.created)
            jpeg_destroy_decompress(&s.info);
        RaiseTrapped(s.trap);
    }
}

// Destroys the library object only when TryCreate got as far as creating it.
gfx::TJpegStreamDecoder::~TJpegStreamDecoder()
{
    if (state_->created)
        jpeg_destroy_decompress(&state_->info);
}

// Stores the buffer for InitSource, then reads it; returns true when it held tables only. Any
// library error comes out as EJPEG.
bool gfx::TJpegStreamDecoder::ReadTables(const std::uint8_t* data, std::size_t size)
{
    State& s = *state_;
    s.data = data;
    s.size = size;
    int result = 0;
    if (!State::TryReadTables(&s, &result))
        RaiseTrapped(s.trap);
    return result == JPEG_HEADER_TABLES_ONLY;
}

// Sampling gets one (horizontal, vertical) factor pair per component, for example (2, 2), (1, 1),
// (1, 1) for colour subsampled by two both ways.
gfx::TJpegStreamDecoder::THeader gfx::TJpegStreamDecoder::ReadHeader(const std::uint8_t* data, std::size_t size)
{
    State& s = *state_;
    s.data = data;
    s.size = size;
    if (!State::TryReadHeader(&s))
        RaiseTrapped(s.trap);
    THeader header;
    header.Width = s.info.image_width;
    header.Height = s.info.image_height;
    header.Components = s.info.num_components;
    header.Precision = s.info.data_precision;
    for (int c = 0; c < s.info.num_components; ++c)
        header.Sampling.emplace_back(s.info.comp_info[c].h_samp_factor, s.info.comp_info[c].v_samp_factor);
    return header;
}

// Must follow ReadHeader. Three components are decoded as YCbCr or RGB, as the caller's colour
// says, overriding the library's own choice, and come out as B, G, R bytes. Any other component
// count is decoded as grey, one byte per pixel. Returns the number of rows written.
int gfx::TJpegStreamDecoder::ReadRows(TStoredColor color, std::uint8_t* rows, int stride, int rowCount)
{
    State& s = *state_;
    // Colour comes out blue first, as the picture's rows want it.
    if (s.info.num_components == 3) {
        s.info.jpeg_color_space = color == scYCbCr ? JCS_YCbCr : JCS_RGB;
        s.info.out_color_space = JCS_EXT_BGR;
    } else {
        s.info.jpeg_color_space = JCS_GRAYSCALE;
        s.info.out_color_space = JCS_GRAYSCALE;
    }
    s.info.raw_data_out = FALSE;
    int read = 0;
    if (!State::TryReadRows(&s, rows, stride, rowCount, &read))
        RaiseTrapped(s.trap);
    return read;
}
