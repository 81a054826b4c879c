#pragma once

#include "catalogue/questions/IPropertiesDialogs.h"

#include <functional>

class QString;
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
    // What the camera recorded, read from the picture file.
    static void FillCameraRecord(ImageInfoFields& fields);
    // Opens the links Image Information shows (its position on a map).
    void SetLinkOpener(std::function<void(const QString& url)> open) {
        m_openLink = std::move(open);
    }

private:
    std::function<QWidget*()> m_parent;
    std::function<void(const QString&)> m_openLink;
};
