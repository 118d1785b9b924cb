#pragma once

// The copy of a show whose editor ended with the session before its changes
// were saved, offered at the next start. Each copy is a show file of its own
// in the user's data folder ("recovery/"), never the show file itself, with
// one chunk more that names the show it belongs to; the show reader skips
// that chunk, so the rest reads as any show does.
//
// Two editors never take each other's copy: every editor writes a file of
// its own name, holds a lock on it while it runs, and a start offers only
// files no running editor holds.

#include "catalog/PicInfoUnit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ShowRecovery {

// The show a copy belongs to, as the window named it.
struct TOrigin {
    std::string ShowFileName; // with its folder; "Unbenannt.vsf" for a show never saved
    bool Untitled = false;    // never saved: Save asks for a name
};

// The folder of the copies: recovery/ in the user's data folder.
std::string Folder();

// The copy one editor writes at the session's end, under a name of its own
// (made at the first write), locked while the editor runs.
class TRecoveryFile {
public:
    TRecoveryFile() = default;
    ~TRecoveryFile();
    TRecoveryFile(const TRecoveryFile&) = delete;
    TRecoveryFile& operator=(const TRecoveryFile&) = delete;

    // Writes the show and its origin, replacing the copy written before;
    // raises EWriteError (a German reason) when it cannot.
    void Write(const TConfigVistelo& Show, const TOrigin& Origin);
    // The copy goes: the show was saved, or the user chose to drop it.
    void Discard();
    // Where the copy is ("" before the first write).
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1; // holds the copy against other editors' starts
};

// A copy that waits to be offered, claimed by this editor: no other start
// offers it while the claim lasts.
class TWaitingCopy {
public:
    TWaitingCopy(std::string Path, int Lock);
    ~TWaitingCopy();
    TWaitingCopy(TWaitingCopy&& Other) noexcept;
    TWaitingCopy& operator=(TWaitingCopy&&) = delete;
    TWaitingCopy(const TWaitingCopy&) = delete;
    TWaitingCopy& operator=(const TWaitingCopy&) = delete;

    const std::string& Path() const { return path_; }
    // Reads the show and its origin; false for a file that is no copy
    // (damaged, foreign, not ours), which is refused without harm.
    bool Read(TVistelo& Show, TOrigin& Origin) const;
    // Removes the copy: it was restored, or the user declined it.
    void Remove();

private:
    std::string path_;
    int lock_ = -1;
};

// The copies no running editor holds, the newest first, each claimed.
std::vector<TWaitingCopy> ClaimWaitingCopies();

// Reads a copy's origin and show; false when the file is no copy
// (ShowRecovery.Reading.cpp, on its own for the fuzz target).
bool ReadCopy(const std::string& Path, TVistelo& Show, TOrigin& Origin);

// The chunk a copy adds to the show file.
inline constexpr std::int32_t OriginChunk = 0x5256; // "VR"

} // namespace ShowRecovery
