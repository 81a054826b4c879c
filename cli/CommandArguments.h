#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The arguments after a command's name: the command's own options, then the rest in order. Only
// an argument spelt exactly as one of the command's options is taken as one (so a picture named
// "-rf.jpg" is a name like any other), and "--" ends the options: what follows it is never one.
class CommandArguments {
public:
    struct Option {
        std::string name;        // "--json"
        bool takesValue = false; // "--name TEXT" or "--name=TEXT"
    };

    // nullopt when an option that takes a value ends the arguments.
    static std::optional<CommandArguments> Parse(const std::vector<std::string>& arguments,
                                                 const std::vector<Option>& options);

    bool Has(const std::string& option) const { return m_options.count(option) != 0; }
    // The value of the option's last use, nullopt when it was not given.
    std::optional<std::string> Value(const std::string& option) const;
    const std::vector<std::string>& Positional() const { return m_positional; }

private:
    std::map<std::string, std::string> m_options;
    std::vector<std::string> m_positional;
};
