#include "catalogue/DebugLog.h"
#include "cli/Command.h"
#include "cli/StderrPrompt.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void PrintHelp(std::FILE* out, const std::vector<std::unique_ptr<Command>>& commands) {
    std::fputs("Usage: velcat COMMAND ARGUMENTS\n"
               "Keeps the pictures.xml catalogue of an image directory, as Vel does.\n\n"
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

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto commands = MakeCommands();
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
