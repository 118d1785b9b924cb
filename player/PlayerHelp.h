#pragma once

// The player's help: its pages are in the help book beside the programs,
// which has one page on playing a show (keys, mouse, navigation bar,
// comments box, questions at the end, show lists, the catalog). The
// book's table gives the number its page.

#include <string>

#include "catalog/EditorHelp.h"
#include "core/Setup.h"
#include "platform/ui/Forms.h"

namespace PlayerHelp {

// The playback window and every window the player opens over it.
inline constexpr int Playing = 1400;

// For one playback: a host without help of its own (the stand-alone
// player) gets the book beside the programs; the editor keeps its own.
class TBookBesidePrograms {
public:
    TBookBesidePrograms() : hostsBook_(Application->HelpFile)
    {
        if (hostsBook_.empty())
            Application->HelpFile = Setup::HomeDir + EditorHelp::HelpFileName;
    }
    ~TBookBesidePrograms() { Application->HelpFile = hostsBook_; }
    TBookBesidePrograms(const TBookBesidePrograms&) = delete;
    TBookBesidePrograms& operator=(const TBookBesidePrograms&) = delete;

private:
    std::string hostsBook_;
};

} // namespace PlayerHelp
