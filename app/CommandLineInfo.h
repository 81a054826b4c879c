#pragma once

#include <string>
#include <vector>

// What Vel's command line asks for. Switches start with "-"; a leading "/" is a path here, never
// a switch, and so is every argument after "--". "p", "pt" and "dde" are compared with their
// case, the others without; "--help", "-h" and "--version" only as written.
class CommandLineInfo {
public:
    enum class ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing
    };

    // The arguments after the program name.
    static CommandLineInfo Parse(const std::vector<std::string>& arguments);
    // What `vel --help` prints: every form of the command line.
    static const char* Usage();

    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    // Answered on the terminal before any window exists.
    bool m_bShowHelp = false;
    bool m_bShowVersion = false;

private:
    void ParseFlag(const std::string& flag);
    void ParseParam(const std::string& param);
};
