#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Runs work in a child process, so a test can watch what a crash, a kill, a memory limit or
// another user's rights do to it. Never through a shell: arguments go to execv as they are.
class ChildProcess {
public:
    struct Limits {
        // RLIMIT_AS in bytes; none when 0.
        std::size_t addressSpace = 0;
        // The child gets SIGKILL this long after it started (unless its output has ended by
        // then: it has exited, or closed its output); none when unset.
        std::optional<std::chrono::microseconds> killAfter;
        // Started as this user and group (with no supplementary groups), through setpriv.
        std::optional<unsigned> runAsUid;
        // The child's working directory.
        std::string workingDirectory;
    };

    struct Result {
        bool exited = false; // a normal exit; else signal holds what ended it
        int exitCode = -1;
        int signal = 0;
        std::string output; // standard output and standard error together
        bool Succeeded() const { return exited && exitCode == 0; }
        std::string Describe() const;
    };

    // Runs the program with the arguments (argv[0] is the program).
    static Result Run(const std::vector<std::string>& argv, const Limits& limits);
    static Result Run(const std::vector<std::string>& argv);
    // Runs the function in a forked copy of this process; its return value is the exit code.
    static Result RunFunction(const std::function<int()>& work, const Limits& limits);
};
