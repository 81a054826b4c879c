/*
 * Runs the modal properties dialogs of a catalogue and of a picture. Each is filled from the
 * caller's values before its controls load, and writes back only what the user may change, and
 * only when accepted.
 */
#include "views/PropertiesDialogs.h"

#include "pictures/CPicture.h"
#include "pictures/colour/ColourConversion.h"
#include "pictures/imaging/Image.h"
#include "pictures/metadata/PictureMetadata.h"
#include "views/CDocPropertiesDlg.h"
#include "views/CImageInfoDlg.h"

#include <memory>

namespace {

// Leaves width and height as they were when the file gives no usable size. The image is returned
// even then, so a caller must ask IsValid before using it.
std::unique_ptr<Image> ReadSize(const std::string& path, std::string& width, std::string& height) {
    auto image = Image::FromFile(path);
    if (!image->IsValid() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return image;
    width = std::to_string(image->GetWidth());
    height = std::to_string(image->GetHeight());
    return image;
}

} // namespace

// The parent is a function, asked anew each time a dialog opens; without one the dialog has no
// parent.
PropertiesDialogs::PropertiesDialogs(std::function<QWidget*()> parent)
    : m_parent(std::move(parent)) {}

bool PropertiesDialogs::ShowDocumentProperties(std::string& name, std::string& description) {
    CDocPropertiesDlg dialog(m_parent ? m_parent() : nullptr);
    dialog.m_strName = name;
    dialog.m_strDescription = description;
    dialog.LoadControls();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.m_strName;
    description = dialog.m_strDescription;
    return true;
}

void PropertiesDialogs::FillSizes(ImageInfoFields& fields) {
    if (!fields.pPicture)
        return;
    const CPicture& picture = *fields.pPicture;
    // Only the picture's own image is kept, for its colour profile; the two thumbnails are read
    // for their sizes alone.
    const auto image = ReadSize(picture.GetFullPath(), fields.imageWidth, fields.imageHeight);
    if (image->IsValid())
        fields.colourProfile = ColourConversion::Describe(image->GetColourProfile());
    ReadSize(picture.GetThumbFullPath(CPicture::kThumb100), fields.thumb100Width,
             fields.thumb100Height);
    ReadSize(picture.GetThumbFullPath(CPicture::kThumb400), fields.thumb400Width,
             fields.thumb400Height);
}

void PropertiesDialogs::FillCameraRecord(ImageInfoFields& fields) {
    if (fields.pPicture)
        fields.camera = PictureMetadata::ReadCameraRecord(fields.pPicture->GetFullPath());
}

bool PropertiesDialogs::ShowImageInformation(ImageInfoFields& fields) {
    CImageInfoDlg dialog(m_parent ? m_parent() : nullptr);
    dialog.SetLinkOpener(m_openLink);
    dialog.m_fields = fields;
    // Sizes and camera record go into the dialog's copy, after the assignment that would overwrite
    // them and before LoadControls. The caller's fields don't receive them.
    FillSizes(dialog.m_fields);
    FillCameraRecord(dialog.m_fields);
    dialog.LoadControls();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Of all the fields, only the description and the file name go back; on cancel the caller's
    // stay untouched.
    fields.description = dialog.m_fields.description;
    fields.fileName = dialog.m_fields.fileName;
    return true;
}
