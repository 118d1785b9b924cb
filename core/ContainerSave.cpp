/*
 * Saves container files. SaveContainer hands a staged path to rtl::ReplaceFileAtomically, sets the
 * header, and lets the caller's writer add chunks. Every failure is turned into one EWriteError
 * carrying a German message and an error code. WriteChunk frames a chunk whose length is only
 * known after its fields are written.
 */
#include "core/ContainerSave.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SaveErrors.h"

namespace ContainerSave {

void SaveContainer(const std::string& FileName, const TContainerKind& Kind,
                   const std::function<void(c_zofilewintypes& File)>& WriteChunks)
{
    try {
        rtl::ReplaceFileAtomically(FileName, [&](const std::string& stagedPath) {
            c_zofilewintypes file(stagedPath, zoCreate);
            // These header fields are set before any chunk is written, and close() later rewrites
            // the header.
            file.header.headervalue = Kind.HeaderValue;
            file.set_format(Kind.Format);
            file.set_fileformatversion(Kind.FileFormatVersion);
            WriteChunks(file);
            file.close(); // rewrites the header with the chunk count
        });
    } catch (const EZOFileError& failure) {
        // EZOFileError is caught first so that its own ErrorCode is kept. Any other exception gets
        // a code from rtl::SaveErrorCode.
        throw EWriteError(rtl::SaveErrorMessage(FileName, failure.ErrorCode), failure.ErrorCode);
    } catch (const std::exception& failure) {
        const int code = rtl::SaveErrorCode(failure);
        throw EWriteError(rtl::SaveErrorMessage(FileName, code), code);
    }
}

void WriteChunk(c_zofile& File, std::int32_t Id, const std::function<void()>& WriteFields)
{
    const std::int64_t start = File.write_dummy_chunk_header();
    WriteFields();
    // The length is measured from the placeholder's start. The file then seeks back there to
    // overwrite the placeholder.
    const std::int32_t length = File.get_length(start);
    File.set_file_position(start);
    File.write_chunk_header(Id, length);
    File.write_chunk();
    // Returning to the end makes the next chunk append rather than overwrite.
    File.set_file_position(File.get_file_size());
}

} // namespace ContainerSave
