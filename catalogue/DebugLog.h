#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Vel's diagnostic log. Lines go to standard output unless another sink is set (vel sends them to
// its Qt logging category "vel.diagnostics", velcat to stderr with -v and nowhere without, tests
// collect them). A line longer than kMaxLine bytes is cut to that length.
//
// A failed XML or file call writes
//     "<file>:<line>  HRCALL Failed: <call>\n  hr = 0x<code>\n"
// where <file> is the source file's name without directory and extension, <call> the text of the
// call that failed, and <code> one of these, in eight hexadecimal digits:
//     0xA0000001  pugixml returned an empty node (appending an element, text or instruction
//                 failed: out of memory)
//     0xA0000002  pugixml refused to set a node's value (out of memory)
//     0xA0000003  serialising the tree to memory failed
//     0xA0000100 + status   pugixml could not parse the catalogue file (status is the
//                 pugi::xml_parse_status value)
//     0x80070000 + errno    a system call failed (reading or writing the catalogue file)
namespace debuglog {

inline constexpr std::size_t kMaxLine = 4096;

inline constexpr std::uint32_t kNodeNotCreated = 0xA0000001;
inline constexpr std::uint32_t kValueNotSet = 0xA0000002;
inline constexpr std::uint32_t kSerialiseFailed = 0xA0000003;
inline constexpr std::uint32_t kParseStatusBase = 0xA0000100;
inline constexpr std::uint32_t kErrnoBase = 0x80070000;

using Sink = std::function<void(std::string_view line)>;
// An empty sink restores standard output.
void SetSink(Sink sink);

} // namespace debuglog

// printf-style; the text is written as it is (the caller ends it with "\n").
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The "HRCALL Failed" line for a call that failed with the code. The compiler fills in the
// caller's file and line (std::source_location would do it too, but clang 14, which the fuzz
// build uses, cannot compile libstdc++'s).
void LogCallFailed(std::string_view call, std::uint32_t code, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE());
