#pragma once

#include "cli/CommandArguments.h"
#include "framework/Translation.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Exit status of velcat.
enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// How long velcat waits for another program changing a catalogue, unless --wait says otherwise.
inline constexpr std::chrono::seconds kDefaultWait{60};
// The line velcat writes once it has waited a few seconds for another writer (%1, in the folder
// %2); update -r passes such a line on as it comes, not with the folder's other messages at its
// end, knowing it by its start in the language both speak.
inline constexpr const char* kWaitingNote =
    N_("velcat: waiting for %1, which is changing the catalogue in %2");
inline std::string WaitingNoteStart() {
    const std::string_view note = Tr(kWaitingNote);
    return std::string(note.substr(0, note.find('%')));
}

// One velcat command.
class Command {
public:
    virtual ~Command() = default;
    virtual std::string Name() const = 0;
    virtual std::string Synopsis() const = 0; // the arguments, e.g. "DIR BASENAME TEXT"
    virtual std::string Summary() const = 0;
    virtual std::string Example() const = 0;
    // The command's own options, taken from the arguments after its name.
    virtual std::vector<CommandArguments::Option> Options() const { return {}; }
    // The arguments after the command's name. kExitUsage when they do not fit the synopsis.
    virtual int Run(const CommandArguments& arguments) = 0;
};

std::vector<std::unique_ptr<Command>> MakeCommands();

std::unique_ptr<Command> MakeUpdateCommand();
std::unique_ptr<Command> MakeListCommand();
std::unique_ptr<Command> MakeDescribeCommand();
std::unique_ptr<Command> MakePropsCommand();
std::unique_ptr<Command> MakeRenameCommand();
std::unique_ptr<Command> MakeDeleteCommand();
std::unique_ptr<Command> MakeRestoreCommand();
std::unique_ptr<Command> MakeRotateCommand();
std::unique_ptr<Command> MakeFlipCommand();
std::unique_ptr<Command> MakePublishCommand();
std::unique_ptr<Command> MakeEmbedCommand();
std::unique_ptr<Command> MakeSearchCommand();
std::unique_ptr<Command> MakeRateCommand();
std::unique_ptr<Command> MakeLabelCommand();
std::unique_ptr<Command> MakeTagCommand();
std::unique_ptr<Command> MakeDemoCommand();
