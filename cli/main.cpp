#include "catalogue/DebugLog.h"
#include "catalogue/ThumbnailScheduler.h"
#include "cli/Command.h"
#include "cli/StderrPrompt.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

void PrintHelp(std::FILE* out, const std::vector<std::unique_ptr<Command>>& commands) {
    std::fputs("Usage: velcat [--jobs N] COMMAND ARGUMENTS\n"
               "Keeps the pictures.xml catalogue of an image directory, as Vel does.\n"
               "--jobs N makes thumbnails on N threads (default: one per processor core).\n\n"
               "Commands:\n",
               out);
    for (const auto& command : commands) {
        std::fprintf(out, "  %s %s\n      %s\n      e.g. %s\n", command->Name().c_str(),
                     command->Synopsis().c_str(), command->Summary().c_str(),
                     command->Example().c_str());
    }
    std::fputs("\nExit status: 0 done, 1 a message on stderr reported a failure, 2 usage "
               "error.\n",
               out);
}

// Takes "--jobs N" or "--jobs=N" out of the arguments, wherever it stands, and sets the number
// of thumbnail workers from it. False when its value is not a whole number from 1 up.
bool TakeJobsOption(std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::optional<std::string> value;
        std::size_t taken = 1;
        if (arguments[i] == "--jobs") {
            if (i + 1 < arguments.size())
                value = arguments[i + 1];
            taken = 2;
        } else if (arguments[i].rfind("--jobs=", 0) == 0) {
            value = arguments[i].substr(7);
        } else {
            continue;
        }
        int jobs = 0;
        const char* end = value ? value->data() + value->size() : nullptr;
        if (!value || std::from_chars(value->data(), end, jobs).ptr != end || jobs < 1)
            return false;
        ThumbnailScheduler::SetJobs(jobs);
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() +
                            static_cast<std::ptrdiff_t>(std::min(i + taken, arguments.size())));
        return true;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto commands = MakeCommands();
    if (!TakeJobsOption(arguments)) {
        std::fputs("velcat: --jobs needs a number of worker threads, 1 or more\n", stderr);
        return kExitUsage;
    }
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        PrintHelp(stdout, commands);
        return kExitOk;
    }
    if (arguments.empty()) {
        PrintHelp(stderr, commands);
        return kExitUsage;
    }
    for (const auto& command : commands) {
        if (command->Name() != arguments[0])
            continue;
        // Diagnostics stay off stdout, which scripts read.
        debuglog::SetSink(
            [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); });
        StderrPrompt prompt;
        const int status = command->Run({arguments.begin() + 1, arguments.end()});
        if (status == kExitUsage) {
            std::fprintf(stderr, "Usage: velcat %s %s\n", command->Name().c_str(),
                         command->Synopsis().c_str());
            return kExitUsage;
        }
        std::fflush(stdout);
        return status != kExitOk || prompt.AnyShown() ? kExitFailed : kExitOk;
    }
    std::fprintf(stderr, "velcat: unknown command '%s' (see velcat --help)\n",
                 arguments[0].c_str());
    return kExitUsage;
}
