#pragma once

// Timestamps of a program's way from its start to the first picture on the
// screen, kept only when the environment variable VISTELO_START_TRACE names a
// file: the start benchmark reads them to show where the time goes. Without
// it each call tests one flag and does nothing else.

namespace rtl::StartTrace {

// The environment variable that names the file the marks go to.
inline constexpr const char* Variable = "VISTELO_START_TRACE";

// Notes that the start reached Phase now. Phase is a string literal: it is
// kept by address. Callable from any thread; marks after Finish are dropped.
void Mark(const char* Phase);

// Marks Phase as the last one and writes every mark to the file, one line
// "<CLOCK_MONOTONIC in ns> <processor time of the marking thread in ns>
// <phase>" each, in the order they were made. Only the first call writes.
void Finish(const char* Phase);

} // namespace rtl::StartTrace
