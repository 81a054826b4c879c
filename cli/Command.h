#pragma once

#include "cli/CommandArguments.h"

#include <memory>
#include <string>
#include <vector>

// Exit status of velcat.
enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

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
