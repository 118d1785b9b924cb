#pragma once

// Saving a file without ever leaving a half-written one behind: the bytes go
// into a staged file beside it ("<name>.tmp<pid>-<n>"), are flushed to the
// disk, and only then replace the old file by a rename. A failure at any step
// raises, removes the staged file and leaves the previous file as it was.
// Only the folder of the file is written to, never a temporary folder: a
// user who may save there needs no other rights, and a save killed part-way
// leaves its staged file where the next save of that file finds it.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Replaces the file at path with bytes (creating it when missing). A symbolic
// link is followed, so the file it points at is replaced and the link stays.
// An existing file keeps its permission bits. Raises EFCreateError when the
// temporary file cannot be made and EWriteError when writing, flushing or the
// rename fails; the temporary file is removed in both cases.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same for a writer that needs a file of its own to write (seeking,
// rewriting a header): Fill gets the name of the staged file, already
// created empty, and writes it in full; then it replaces path. What Fill
// raises passes on after the staged file was removed.
void ReplaceFileAtomically(const std::string& path, const std::function<void(const std::string& stagedPath)>& Fill);

// Many files saved into a few folders, as the pictures of a CD folder are:
// each is still replaced only once it is complete, but each folder is read
// for leftovers of killed saves once, not once per file. The bytes of a new
// file are not flushed (the system writes them soon, as it does a copy made
// by hand); those of a file that replaces another are, before it takes the
// old one's place, as the old one is at stake.
class TFolderBatch {
public:
    TFolderBatch();
    ~TFolderBatch();
    TFolderBatch(const TFolderBatch&) = delete;
    TFolderBatch& operator=(const TFolderBatch&) = delete;

    // As ReplaceFileAtomically, with the flushing of the batch.
    void Replace(const std::string& path, const std::function<void(const std::string& stagedPath)>& Fill);

private:
    std::map<std::string, std::vector<std::string>> names_; // each folder's entries when first written
};

// Removes the staged files beside path that saves of it left when they were
// killed part-way: those whose process is gone. Every save above does this
// first, so such leftovers last only until the file is saved again.
void RemoveStaleStagedFiles(const std::string& path);

} // namespace rtl
