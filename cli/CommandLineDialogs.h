#pragma once

#include "catalogue/questions/IPropertiesDialogs.h"

#include <optional>
#include <string>

// Stands in for the two property dialogs: confirms them with the texts given on the command
// line, keeping every field the command line does not name.
class CommandLineDialogs : public IPropertiesDialogs {
public:
    CommandLineDialogs() { SetPropertiesDialogs(this); }
    ~CommandLineDialogs() override { SetPropertiesDialogs(nullptr); }
    CommandLineDialogs(const CommandLineDialogs&) = delete;
    CommandLineDialogs& operator=(const CommandLineDialogs&) = delete;

    bool ShowDocumentProperties(std::string& name, std::string& description) override {
        name = m_name.value_or(name);
        description = m_description.value_or(description);
        return true;
    }
    bool ShowImageInformation(ImageInfoFields& fields) override {
        fields.description = m_description.value_or(fields.description);
        return true;
    }

    std::optional<std::string> m_name;
    std::optional<std::string> m_description;
};
