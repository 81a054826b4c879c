/*
 * Turns the argument list into one CommandLineInfo. Parse walks the arguments in order and hands
 * each to ParseFlag or ParseParam, which write to the same object, so a switch can change how
 * later paths are taken. Only after the last argument is the default command settled, since a file
 * name may come before or after its switch.
 */
#include "app/CommandLineInfo.h"

#include "framework/Translation.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualsNoCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

CommandLineInfo CommandLineInfo::Parse(const std::vector<std::string>& arguments) {
    CommandLineInfo info;
    bool switchesEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" is swallowed; a second one is a path. A lone "-" fails the size test
        // below and is a path too, while empty arguments are dropped.
        if (!switchesEnded && argument == "--")
            switchesEnded = true;
        else if (!switchesEnded && argument.size() > 1 && argument.front() == '-')
            info.ParseFlag(argument.substr(1));
        else if (!argument.empty())
            info.ParseParam(argument);
    }
    // A path alone means open. Any other command keeps its value: "-p /pics" stays FilePrint with
    // /pics as the file name.
    if (info.m_nShellCommand == ShellCommand::FileNew && !info.m_strFileName.empty())
        info.m_nShellCommand = ShellCommand::FileOpen;
    return info;
}

const char* CommandLineInfo::Usage() {
    return Tr("Usage: vel [DIR | PICTURE | FILE]\n"
              "       vel -p DIR|FILE\n"
              "       vel -pt DIR|FILE PRINTER\n"
              "       vel -Unregister\n"
              "       vel --help | --version\n"
              "Vel, a picture catalogue: opens the catalogue of an image directory.\n"
              "\n"
              "  DIR              opens DIR/pictures.xml, or a new catalogue of DIR without one\n"
              "  PICTURE          opens the catalogue of the picture's directory and the picture\n"
              "                   in its image window\n"
              "  FILE             opens FILE as the catalogue of the directory that holds it\n"
              "  -p DIR|FILE      prints the catalogue's contact sheet on the default printer\n"
              "                   and ends\n"
              "  -pt DIR|FILE PRINTER\n"
              "                   prints the contact sheet on PRINTER and ends\n"
              "  -Unregister, -Unregserver\n"
              "                   removes Vel's settings and ends\n"
              "  -dde, -Embedding, -Automation\n"
              "                   open nothing\n"
              "  -h, --help       prints this and ends\n"
              "  --version        prints Vel's version and ends\n"
              "  --               ends the switches: what follows is a path, even \"-p\"\n"
              "\n"
              "A path starting with / is always a path. Without an argument Vel opens nothing:\n"
              "File New asks for an image directory, File Open for a catalogue file.\n");
}

// Receives the switch without its first dash, so "--help" arrives as "-help". When several
// switches set the command, the last one wins; an unknown switch changes nothing.
void CommandLineInfo::ParseFlag(const std::string& flag) {
    if (flag == "-help" || flag == "h")
        m_bShowHelp = true;
    else if (flag == "-version")
        m_bShowVersion = true;
    else if (flag == "pt")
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

// Fills the first empty field in the order file, printer, driver, port. Fields after the file are
// filled only once -pt has been seen: "-pt /pics Laser" sets the printer to Laser, but in "/pics
// Laser -pt" Laser is dropped because the command is still FileNew.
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
