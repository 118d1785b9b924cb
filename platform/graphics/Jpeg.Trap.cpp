/*
 * Routes libjpeg's fatal errors into an ErrorTrap: the message is formatted into the trap, control
 * jumps back to the active Try* function, and callers raise EJPEG with it. Warnings are dropped.
 */
#include "platform/graphics/Jpeg.Trap.h"

#include <string>

#include "platform/graphics/Jpeg.h"

namespace gfx::JpegTrap {

namespace {

void TrapError(j_common_ptr cinfo)
{
    // Valid because pub is ErrorTrap's first member.
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) { }

} // namespace

void InstallTrap(ErrorTrap& trap)
{
    jpeg_std_error(&trap.pub);
    trap.pub.error_exit = TrapError;
    trap.pub.emit_message = IgnoreMessage;
    trap.message[0] = '\0';
}

void RaiseTrapped(const ErrorTrap& trap) { throw EJPEG(std::string("JPEG error: ") + trap.message, trap.pub.msg_code); }

void RaiseLibraryError(ErrorTrap& trap, j_common_ptr cinfo, int code)
{
    trap.pub.msg_code = code;
    (*trap.pub.format_message)(cinfo, trap.message);
    RaiseTrapped(trap);
}

} // namespace gfx::JpegTrap
