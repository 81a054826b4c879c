#pragma once

#include "catalogue/IPropertiesDialogs.h"

#include <functional>

class QWidget;

// The catalogue's property dialogs as Qt dialogs, owned by the window the parent function gives
// (the main window).
class PropertiesDialogs : public IPropertiesDialogs {
public:
    explicit PropertiesDialogs(std::function<QWidget*()> parent = {});

    bool ShowDocumentProperties(std::string& name, std::string& description) override;
    bool ShowImageInformation(ImageInfoFields& fields) override;

    // The size grid's texts for the picture: its own width and height and each thumbnail's, read
    // from the files; empty for a file that cannot be read.
    static void FillSizes(ImageInfoFields& fields);

private:
    std::function<QWidget*()> m_parent;
};
