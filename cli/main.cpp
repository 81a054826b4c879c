/*
 * Runs one velcat command and turns its outcome into the exit status. The command line is split at
 * the command's name: ParseVelcatOptions reads what stands before it, and CommandArguments::Parse
 * reads what follows, against the options which that command accepts. Process-wide settings such
 * as the job count, the RAW pairing, the wait limit and the message sinks are in place before Run
 * starts. A failure can show as a returned status or as a prompt shown on the way, and main joins
 * the two.
 */
#include "catalogue/CompanionFiles.h"
#include "catalogue/DebugLog.h"
#include "catalogue/storage/CatalogueLock.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "cli/Command.h"
#include "cli/StderrPrompt.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "framework/Version.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The text broken at blanks into lines of at most 80 characters, each indented by `indent`.
std::string Wrapped(const std::string& text, std::size_t indent) {
    // Indent and text both count towards this width, and they count in bytes, so a line with
    // multi-byte characters may break before 80 visible columns.
    constexpr std::size_t kWidth = 80;
    std::string wrapped;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the blank before the word. With an indent of 6, a first word of 10 makes
        // lineLength 16; a next word of 63 gives 80 and still fits, one of 64 gives 81 and starts
        // a new line. Testing lineLength > 0 puts a word too long for any line on a line of its
        // own, unbroken and with no empty line before it.
        if (lineLength > 0 && lineLength + 1 + word.size() > kWidth) {
            wrapped += '\n';
            lineLength = 0;
        }
        if (lineLength == 0) {
            wrapped += std::string(indent, ' ') + word;
            lineLength = indent + word.size();
        } else {
            wrapped += ' ' + word;
            lineLength += 1 + word.size();
        }
        // Steps over the blank; after the last word this is text.size() + 1, which ends the loop.
        start = end + 1;
    }
    return wrapped + '\n';
}

void PrintHelp(std::FILE* out, const std::vector<std::unique_ptr<Command>>& commands) {
    std::fputs(Tr("Usage: velcat [-v] [--jobs N] [--wait S] [--separate-raw] COMMAND [OPTIONS] "
                  "ARGUMENTS\n"
                  "       velcat --help | --version\n"
                  "       velcat COMMAND --help\n"
                  "Keeps the pictures.xml catalogue of an image directory, as Vel does.\n"
                  "--jobs N makes thumbnails on N threads (default: one per processor core),\n"
                  "--wait S waits at most S seconds for another program changing the catalogue\n"
                  "(default: 60), --separate-raw lists a RAW and the JPEG of its base name as two\n"
                  "pictures (by default they are one, shown by the JPEG, as in Vel) and -v\n"
                  "(--verbose) writes diagnostics (failed XML and file calls) on stderr; they\n"
                  "stand before the command. A command's options stand after its\n"
                  "name; -- ends them, so an argument after it is never taken for one. COMMAND\n"
                  "--help (or -h) prints that command's usage and does nothing else.\n\n"
                  "Commands:\n"),
               out);
    for (const auto& command : commands) {
        // Wrapped brings its own indent and final line break, so the format has none between the
        // summary and the example. The temporary strings behind the c_str() calls live until the
        // whole call is done.
        std::fprintf(out, Tr("  %s %s\n%s      e.g. %s\n"), command->Name().c_str(),
                     command->Synopsis().c_str(), Wrapped(command->Summary(), 6).c_str(),
                     command->Example().c_str());
    }
    std::fputs(Tr("\nExit status: 0 done, 1 a message on stderr reported a failure, 2 usage "
                  "error.\n"),
               out);
}

// A command's own --help, printed without running it.
void PrintCommandHelp(const Command& command) {
    std::printf(Tr("Usage: velcat %s %s\n%se.g. %s\n"), command.Name().c_str(),
                command.Synopsis().c_str(), Wrapped(command.Summary(), 0).c_str(),
                command.Example().c_str());
}

// Every command answers these, before its own options; after "--" they are names like any other.
bool AsksForHelp(const CommandArguments& arguments) {
    return arguments.Has("--help") || arguments.Has("-h");
}

struct VelcatOptions {
    bool help = false;
    bool version = false;
    bool verbose = false;
    bool separateRaw = false;
    std::optional<int> jobs;
    std::chrono::seconds wait = kDefaultWait;
    std::size_t commandIndex = 0; // where the command's name stands
};

// velcat's own options, which stand before the command's name ("--" ends them), so that an
// argument of a command (a picture named "--jobs.jpg") is never taken for one. Nullopt, with the
// message shown, for an option velcat does not know or a --jobs that is not a whole number from
// 1 up.
std::optional<VelcatOptions> ParseVelcatOptions(const std::vector<std::string>& arguments) {
    VelcatOptions options;
    std::size_t i = 0;
    // Ends at the first argument that is no option, or just past "--". Neither --help nor
    // --version ends it, so an unknown option after them is still reported as an error.
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        if (argument == "--verbose" || argument == "-v") {
            options.verbose = true;
            continue;
        }
        if (argument == "--separate-raw") {
            options.separateRaw = true;
            continue;
        }
        const bool isJobs = argument == "--jobs" || argument.starts_with("--jobs=");
        const bool isWait = argument == "--wait" || argument.starts_with("--wait=");
        if (!isJobs && !isWait) {
            // A lone "-" is taken as the command's name, not as an option.
            if (!argument.starts_with("-") || argument == "-")
                break;
            std::fprintf(stderr, Tr("velcat: unknown option '%s' (see velcat --help)\n"),
                         argument.c_str());
            return std::nullopt;
        }
        // Both --jobs=4 and --jobs 4 are read; the second form moves i on, so the value is not
        // looked at again as an option or a command. Whatever follows is taken, so in "--jobs
        // --verbose" the word --verbose is the value and is refused as no number. A value such as
        // 4x is refused too, since from_chars stops at the x, short of end.
        std::optional<std::string> value;
        if (const auto equals = argument.find('='); equals != std::string::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        int number = 0;
        const char* end = value ? value->data() + value->size() : nullptr;
        const bool whole = value && std::from_chars(value->data(), end, number).ptr == end;
        if (isJobs && (!whole || number < 1)) {
            std::fputs(Tr("velcat: --jobs needs a number of worker threads, 1 or more\n"), stderr);
            return std::nullopt;
        }
        if (isWait && (!whole || number < 0)) {
            std::fputs(Tr("velcat: --wait needs a number of seconds, 0 or more\n"), stderr);
            return std::nullopt;
        }
        // When an option is repeated, the last value counts.
        if (isJobs)
            options.jobs = number;
        else
            options.wait = std::chrono::seconds(number);
    }
    // Equals arguments.size() when no command was named; main tests for that before it uses the
    // index.
    options.commandIndex = i;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // Has to run before the commands are made: the rotate and flip factories translate their
    // summaries at once and keep the text.
    InitTranslation();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto commands = MakeCommands();
    const std::optional<VelcatOptions> options = ParseVelcatOptions(arguments);
    if (!options)
        return kExitUsage;
    // Tested before the version, so help wins when both are asked for.
    if (options->help) {
        PrintHelp(stdout, commands);
        return kExitOk;
    }
    if (options->version) {
        std::printf("velcat %s\n", VelVersion());
        return kExitOk;
    }
    // The same help as for --help, but on stderr and with the usage status, because a missing
    // command is an error.
    if (options->commandIndex == arguments.size()) {
        PrintHelp(stderr, commands);
        return kExitUsage;
    }
    // Without --jobs the scheduler is left at its own default.
    if (options->jobs)
        ThumbnailScheduler::SetJobs(*options->jobs);
    CompanionFiles::SetPairRaw(!options->separateRaw);
    const std::string& name = arguments[options->commandIndex];
    // Once a name matches, every path below returns, so leaving the loop means that no command has
    // this name.
    for (const auto& command : commands) {
        if (command->Name() != name)
            continue;
        // The two help options are added here, so that no command has to list them itself.
        std::vector<CommandArguments::Option> accepted = command->Options();
        accepted.push_back({"--help"});
        accepted.push_back({"-h"});
        const std::optional<CommandArguments> parsed = CommandArguments::Parse(
            {arguments.begin() + static_cast<std::ptrdiff_t>(options->commandIndex) + 1,
             arguments.end()},
            accepted);
        // Answered before Run and the settings below. If parsing failed, parsed is empty and the
        // flow goes on to the status line, which gives kExitUsage without calling Run.
        if (parsed && AsksForHelp(*parsed)) {
            PrintCommandHelp(*command);
            return kExitOk;
        }
        // Diagnostics stay off stdout, which scripts read, and are written only when asked for.
        if (options->verbose)
            debuglog::SetSink(
                [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); });
        else
            debuglog::SetSink([](std::string_view) {});
        // Has to outlive Run, as AnyShown is asked afterwards for the exit status.
        StderrPrompt prompt;
        // A script waits for the other writer up to its limit, told once whom it waits for; the
        // note is no failure of the command, running out of time is.
        CatalogueLock::SetWaitLimit(options->wait);
        CatalogueLock::SetWaitHandler(
            [](const std::string& directory, const CatalogueLock::Holder& holder, int times) {
                if (times == 1)
                    std::fprintf(stderr, "%s\n",
                                 Fill(Tr(kWaitingNote), holder.Describe(), directory).c_str());
                return true;
            });
        // A notice reports no failure: it leaves the exit status alone.
        SetNoticeSink(
            [](const std::string& text) { std::fprintf(stderr, "velcat: %s\n", text.c_str()); });
        // A long turn says how far it is on a terminal, on one line that it then clears.
        if (::isatty(STDERR_FILENO))
            SetProgressSink([](const std::string& text) {
                // Returns to the start of the line and erases it to its end before writing, so a
                // shorter text leaves no rest of a longer one; an empty text just leaves the line
                // blank.
                std::fprintf(stderr, "\r\033[K%s%s", text.empty() ? "" : "velcat: ", text.c_str());
            });
        const int status = parsed ? command->Run(*parsed) : kExitUsage;
        // Serves both a failed parse and a command that itself refused its arguments.
        if (status == kExitUsage) {
            std::fprintf(stderr, Tr("Usage: velcat %s %s\n"), command->Name().c_str(),
                         command->Synopsis().c_str());
            return kExitUsage;
        }
        std::fflush(stdout);
        // The condition groups as (status != kExitOk || prompt.AnyShown()), so a command that
        // returned kExitOk but showed a prompt still exits with kExitFailed.
        return status != kExitOk || prompt.AnyShown() ? kExitFailed : kExitOk;
    }
    std::fprintf(stderr, Tr("velcat: unknown command '%s' (see velcat --help)\n"), name.c_str());
    return kExitUsage;
}
