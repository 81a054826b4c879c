/*
 * Builds the list of velcat's commands by calling each maker declared in cli/Command.h once. The
 * caller owns the objects, the vector keeps the order of the calls, and a new command is missing
 * from it until its maker is called here.
 */
#include "cli/Command.h"

std::vector<std::unique_ptr<Command>> MakeCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(MakeUpdateCommand());
    commands.push_back(MakeListCommand());
    commands.push_back(MakeDescribeCommand());
    commands.push_back(MakeRateCommand());
    commands.push_back(MakeLabelCommand());
    commands.push_back(MakeTagCommand());
    commands.push_back(MakePropsCommand());
    commands.push_back(MakeRenameCommand());
    commands.push_back(MakeDeleteCommand());
    commands.push_back(MakeRestoreCommand());
    commands.push_back(MakeRotateCommand());
    commands.push_back(MakeFlipCommand());
    commands.push_back(MakePublishCommand());
    commands.push_back(MakeEmbedCommand());
    commands.push_back(MakeSearchCommand());
    commands.push_back(MakeDemoCommand());
    return commands;
}
