/*
 * Turns the argument list into one command plus the names it works on. Parse goes through the
 * arguments once, left to right, sending switches to ParseFlag and the rest to ParseParam, both of
 * which fill the same object. Order matters, since a later command switch replaces an earlier one.
 */
#include "app/CommandLineInfo.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative char values other than
               // EOF.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

CommandLineInfo CommandLineInfo::Parse(const std::vector<std::string>& arguments) {
    CommandLineInfo info;
    for (const std::string& argument : arguments) {
        // A lone "-" counts as a parameter; empty arguments are skipped.
        if (argument.size() > 1 && argument.front() == '-')
            info.ParseFlag(argument.substr(1));
        else if (!argument.empty())
            info.ParseParam(argument);
    }
    // Decided after the loop, so "a.xml -p" still prints instead of opening.
    if (info.m_nShellCommand == ShellCommand::FileNew && !info.m_strFileName.empty())
        info.m_nShellCommand = ShellCommand::FileOpen;
    return info;
}

void CommandLineInfo::ParseFlag(const std::string& flag) {
    if (flag == "pt")
        m_nShellCommand = ShellCommand::FilePrintTo;
    else if (flag == "p")
        m_nShellCommand = ShellCommand::FilePrint;
    else if (flag == "dde")
        m_nShellCommand = ShellCommand::FileDDE;
    else if (EqualsNoCase(flag, "Unregister") || EqualsNoCase(flag, "Unregserver"))
        m_nShellCommand = ShellCommand::AppUnregister;
    else if (EqualsNoCase(flag, "Embedding")) {
        m_bRunEmbedded = true;
        m_nShellCommand = ShellCommand::FileNothing;
    } else if (EqualsNoCase(flag, "Automation")) {
        m_bRunAutomated = true;
        m_nShellCommand = ShellCommand::FileNothing;
    }
}

// The first empty field takes the value. "-pt a.xml P" sets file and printer, but "a.xml P -pt"
// drops P, as FilePrintTo is not yet set.
void CommandLineInfo::ParseParam(const std::string& param) {
    if (m_strFileName.empty())
        m_strFileName = param;
    else if (m_nShellCommand != ShellCommand::FilePrintTo)
        return;
    else if (m_strPrinterName.empty())
        m_strPrinterName = param;
    else if (m_strDriverName.empty())
        m_strDriverName = param;
    else if (m_strPortName.empty())
        m_strPortName = param;
}
