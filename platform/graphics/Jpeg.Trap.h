#pragma once

// Internal to the JPEG units: the trap for libjpeg's errors.
//
// libjpeg reports errors by calling error_exit, which must not return. It
// longjmps back into one of the small Try* functions of the JPEG units. Each
// of them sets its own jump target and makes its library calls with no C++
// object alive in its frame, so the jump skips no destructor; the callers turn
// a false result into an exception once they are back in ordinary C++ code.
// This is the program's only trap for libjpeg's errors.
//
// The library's warnings are ignored: real files often carry stray bytes,
// and data that ends early decodes up to there with the rest grey, as other
// viewers show such files.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace gfx::JpegTrap {

struct ErrorTrap {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Makes `trap` the library's error handler; set it as cinfo.err before
// creating the library object.
void InstallTrap(ErrorTrap& trap);

// The error of a trapped library call, with the library's message code.
[[noreturn]] void RaiseTrapped(const ErrorTrap& trap);

// The library's error `code`, with its message, raised outside the library.
[[noreturn]] void RaiseLibraryError(ErrorTrap& trap, j_common_ptr cinfo, int code);

} // namespace gfx::JpegTrap
