/*
 * Formats diagnostic text into a fixed stack buffer and hands it to the installed sink, or to
 * standard output when there is none. LogCallFailed goes through DebugLog, and DebugLog through
 * Write. One mutex covers both replacing the sink and calling it.
 */
#include "catalogue/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_sinkMutex;
debuglog::Sink g_sink;

void Write(std::string_view line) {
    // The lock is held while the sink runs, so a sink must not log or call SetSink itself.
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        g_sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string_view FileStem(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const auto dot = path.find_last_of('.');
    return dot == std::string_view::npos ? path : path.substr(0, dot);
}

} // namespace

void debuglog::SetSink(Sink sink) {
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void DebugLog(const char* format, ...) {
    char buffer[debuglog::kMaxLine + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    // vsnprintf returns the length the whole text needs, so 4096 bytes still fit beside the
    // terminator and 4097 go to the cut below.
    if (static_cast<std::size_t>(length) <= debuglog::kMaxLine) {
        Write(std::string_view(buffer, static_cast<std::size_t>(length)));
        return;
    }
    // A cut line still ends its line, so the next one starts on its own.
    buffer[debuglog::kMaxLine - 1] = '\n';
    Write(std::string_view(buffer, debuglog::kMaxLine));
}

void LogCallFailed(std::string_view call, std::uint32_t code, const char* file, int line) {
    const std::string stem(FileStem(file));
    const std::string text(call);
    DebugLog("%s:%d  HRCALL Failed: %s\n  hr = 0x%.8x\n", stem.c_str(), line, text.c_str(),
             static_cast<unsigned>(code));
}
