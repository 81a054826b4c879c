#pragma once

#include "pictures/metadata/CameraRecord.h"

#include <optional>
#include <string>

class CPicture;

// What the Image Information dialog shows and edits. The six sizes are shown as given (the
// document leaves them empty).
struct ImageInfoFields {
    std::string description;
    std::string fileName; // the base name: no directory, no extension
    std::string imageWidth;
    std::string imageHeight;
    std::string thumb100Width;
    std::string thumb100Height;
    std::string thumb400Width;
    std::string thumb400Height;
    // The name of the picture's colour profile, or "sRGB" (the GUI reads it with the sizes).
    std::string colourProfile;
    // What the camera recorded, shown below the size grid (nothing when unset or empty).
    std::optional<CameraRecord> camera;
    // The picture described, for a dialog that shows more of it (the GUI reads the sizes).
    const CPicture* pPicture = nullptr;

    // The dialog's rule for the file-name field losing the focus: a picture without a
    // description takes its new file name as description.
    void OnFileNameEdited(const std::string& fileNameBefore) {
        if (fileName != fileNameBefore && description.empty())
            description = fileName;
    }
};

// The two modal property dialogs of a catalogue. The document runs the flows around them; the GUI
// implements the dialogs, velcat and tests answer with doubles. Each returns true for OK (the
// fields then hold what the user confirmed) and false for Cancel.
class IPropertiesDialogs {
public:
    virtual ~IPropertiesDialogs() = default;
    // "Document Properties": the catalogue's name and description.
    virtual bool ShowDocumentProperties(std::string& name, std::string& description) = 0;
    // "Image Information": one picture's description and file name.
    virtual bool ShowImageInformation(ImageInfoFields& fields) = 0;
};

// The process-wide dialogs; nullptr restores the default, which cancels both.
void SetPropertiesDialogs(IPropertiesDialogs* dialogs);
IPropertiesDialogs* GetPropertiesDialogs();
