#pragma once

#include "support/ChildProcess.h"

#include <string>
#include <vector>

// velcat as the tests start it: the program built beside them, given the arguments as they are.
inline std::vector<std::string> VelcatCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VELCAT_PATH);
    return arguments;
}

// Runs velcat with the arguments, no shell between.
inline ChildProcess::Result RunVelcat(const std::vector<std::string>& arguments,
                                      const ChildProcess::Limits& limits = {}) {
    return ChildProcess::Run(VelcatCommand(arguments), limits);
}
