/*
 * Splits a command's arguments into options and positional ones in a single pass, using the option
 * list the command supplies. Value and Has then look the options up by name.
 */
#include "cli/CommandArguments.h"

std::optional<CommandArguments> CommandArguments::Parse(const std::vector<std::string>& arguments,
                                                        const std::vector<Option>& options) {
    CommandArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded) {
            parsed.m_positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        bool taken = false;
        for (const Option& option : options) {
            if (argument == option.name) {
                // An option in last place has no value to take, which makes the whole parse fail.
                if (option.takesValue && i + 1 == arguments.size())
                    return std::nullopt;
                // The increment consumes the next argument whatever it looks like, so "--name --
                // x" gives --name the value "--". A repeated option overwrites its earlier value.
                parsed.m_options[option.name] = option.takesValue ? arguments[++i] : "";
                taken = true;
            } else if (option.takesValue && argument.starts_with(option.name + "=")) {
                // The text after the first "=" is kept whole: "--name=a=b" yields "a=b".
                parsed.m_options[option.name] = argument.substr(option.name.size() + 1);
                taken = true;
            }
            if (taken)
                break;
        }
        if (!taken)
            parsed.m_positional.push_back(argument);
    }
    return parsed;
}

std::optional<std::string> CommandArguments::Value(const std::string& option) const {
    const auto found = m_options.find(option);
    if (found == m_options.end())
        return std::nullopt;
    return found->second;
}
