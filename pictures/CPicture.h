#pragma once

#include "framework/CObject.h"
#include "pictures/Image.h"
#include "pictures/RgbImage.h"
#include "pictures/Transformation.h"
#include "pictures/Trash.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

// One image file of a catalogue: its split path and every name derived from it, its description,
// its decoded image while in use, its list bitmap, and the file operations that keep the image
// and its two thumbnails together.
class CPicture : public CObject {
public:
    enum class Thumbnails { Update, Defer };

    // Splits the path and, unless deferred, brings the thumbnails up to date.
    CPicture(const std::string& fullPath, const std::string& description,
             Thumbnails thumbnails = Thumbnails::Update);
    ~CPicture() override;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    static constexpr const char* kThumb100 = "THUMB100";
    static constexpr const char* kThumb400 = "THUMB400";

    const std::string& GetBaseName() const { return m_szFName; }
    std::string GetImageName() const;
    // The name pictures.xml stores as FileName and the thumbnails are named after: the base
    // name, or the whole file name when another picture of the directory has the same base name
    // and comes first (which one does is the catalogue's rule).
    std::string GetStoredName() const { return m_bStoredByImageName ? GetImageName() : m_szFName; }
    bool IsStoredByImageName() const { return m_bStoredByImageName; }
    // Changes the names only; the thumbnail files stay where they are (see MoveThumbnails).
    void SetStoredByImageName(bool byImageName) { m_bStoredByImageName = byImageName; }
    std::string GetFullPath() const;
    // Relative to the catalogue directory, with "\" as pictures.xml has always stored them.
    std::string GetThumbPath(const std::string& kind) const;
    std::string GetThumb100Path() const { return GetThumbPath(kThumb100); }
    std::string GetThumb400Path() const { return GetThumbPath(kThumb400); }
    // The thumbnail's path on the file system.
    std::string GetThumbFullPath(const std::string& kind) const;
    std::string GetThumbDirectory(const std::string& kind) const;
    const std::string& GetDirectory() const { return m_szDir; }
    const std::string& GetExtension() const { return m_szExt; }

    const std::string& GetDescription() const { return m_strDescription; }
    void SetDescription(const std::string& description) { m_strDescription = description; }

    // Never null. Valid until the next Rename, DeleteFiles, transform or UnloadImage.
    Image* AcquireImage();
    void ReleaseImage();
    void UnloadImage();
    bool IsImageLoaded() const { return m_pImage != nullptr; }
    int GetImageRefs() const { return m_nImageRefs; }

    // The list bitmap, decoded from its file on first use after UpdateThumbnails (which only
    // notes the file: a scan of ten thousand pictures must not decode ten thousand files).
    // Interface thread only.
    std::shared_ptr<const RgbImage> GetListBitmap() const;
    // The file the list bitmap comes from, empty when none was made; for the list's bitmap
    // cache, which decodes it away from the picture.
    const std::string& GetListBitmapPath() const { return m_strListBitmapPath; }
    // Changes whenever the list bitmap may have changed (a new thumbnail after a turn).
    std::uint64_t GetListBitmapVersion() const { return m_nListBitmapVersion; }

    // 0 when the picture may be renamed to the base name, else the errno that refuses it
    // (EINVAL for an empty name or one holding "/", ENAMETOOLONG when a thumbnail's name would
    // not fit), before anything is touched.
    int CheckNewBaseName(const std::string& newBaseName) const;
    // Renames the image, then its thumbnails to the names the picture has under the new base
    // name, stored by its whole file name or not. False when the image file kept its name (the
    // user was told and nothing changed).
    bool Rename(const std::string& newBaseName, bool storedByImageName);
    bool Rename(const std::string& newBaseName) {
        return Rename(newBaseName, m_bStoredByImageName);
    }
    // Moves both thumbnails to the names the picture has when stored so, and takes those names.
    // A thumbnail that is not there is passed over; a failure is reported.
    void MoveThumbnails(bool storedByImageName);
    // Deletes the image, then its thumbnails; a thumbnail that is not there is no failure.
    void DeleteFiles();
    // Moves the image to the Trash with its description kept in the entry, then deletes the
    // thumbnails (a restore makes them again). A read-only image stays. Every failure but
    // NoTrash is shown; NoTrash is the caller's to offer the permanent delete.
    Trash::Outcome MoveToTrash();

    void UpdateThumbnails();
    void WriteThumbnail(const std::string& path, std::time_t imageTime, int size);
    static void CalcThumbnailSize(int size, int width, int height, int& thumbWidth,
                                  int& thumbHeight);
    // Decodes the file into the list bitmap now.
    void MakeListBitmap(const std::string& path);
    // Takes the file as the list bitmap's, to be decoded when first asked for.
    void DeferListBitmap(const std::string& path);

    void Rotate90() { SaveTransformed(Transformation::Rotate90); }
    void Rotate180() { SaveTransformed(Transformation::Rotate180); }
    void Rotate270() { SaveTransformed(Transformation::Rotate270); }
    void FlipX() { SaveTransformed(Transformation::FlipX); }
    void FlipY() { SaveTransformed(Transformation::FlipY); }
    void SaveTransformed(Transformation transformation);

    // The pixels of a 100-pixel thumbnail file; nullptr when it cannot be read. Any thread.
    static std::shared_ptr<const RgbImage> LoadListBitmap(const std::string& path);

private:
    // A failure of this picture's thumbnails as a whole (a name too long, too little memory).
    void ReportThumbnailFailure(int code) const;
    // A thumbnail that could not be written (or its stale file removed) in its folder.
    static void ReportThumbnailWriteFailure(const std::string& directory, int code);
    // False, after saying so, when a thumbnail folder is a link Vel must not write through.
    bool MayWriteThumbnails() const;
    // Deletes the thumbnails of a picture whose image has gone, where Vel may write.
    void DeleteThumbnails();
    // Keeps the list bitmap's source when the 100-pixel thumbnail moved from that name.
    void FollowListBitmap(const std::string& oldThumb100);

    std::string m_szDir;
    std::string m_szFName;
    std::string m_szExt;
    bool m_bStoredByImageName = false;
    std::string m_strDescription;
    std::unique_ptr<Image> m_pImage;
    mutable std::shared_ptr<const RgbImage> m_pListBitmap;
    mutable bool m_bListBitmapPending = false;
    std::string m_strListBitmapPath;
    std::uint64_t m_nListBitmapVersion = 0;
    int m_nImageRefs = 0;
};
