#pragma once

#include "framework/Failures.h"
#include "pictures/Companion.h"
#include "pictures/files/FileStamp.h"
#include "pictures/files/Trash.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/RgbImage.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/metadata/PictureTags.h"
#include "pictures/turns/Transformation.h"
#include "pictures/turns/TurnReversal.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// A hold on a picture's decoded image, from CPicture::LeaseImage: the picture reads its file for
// the first lease and the image goes with the last one, so no caller keeps a count. A lease stays
// valid when the picture lets go of the image because its file changed (a turn, a rename, a
// delete) or when the picture itself is destroyed; the next lease reads the file again.
using ImageLease = std::shared_ptr<Image>;

// One image file of a catalogue: its split path and every name derived from it, its description,
// its decoded image while in use, its list bitmap, and the file operations that keep the image
// and its two thumbnails together.
class CPicture {
public:
    enum class Thumbnails { Update, Defer };

    // Splits the path and, unless deferred, brings the thumbnails up to date.
    CPicture(const std::string& fullPath, const std::string& description,
             Thumbnails thumbnails = Thumbnails::Update);
    ~CPicture();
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
    // The same for a picture stored under that name.
    static std::string ThumbPathOf(const std::string& kind, const std::string& storedName);
    std::string GetThumb100Path() const { return GetThumbPath(kThumb100); }
    std::string GetThumb400Path() const { return GetThumbPath(kThumb400); }
    // The thumbnail's path on the file system: beside the picture, or in the user's cache where
    // its folder is read-only (ThumbnailPlace).
    std::string GetThumbFullPath(const std::string& kind) const;
    std::string GetThumbDirectory(const std::string& kind) const;
    // The folder holding THUMB100/ and THUMB400/, with a "/" at the end.
    const std::string& GetThumbRoot() const { return m_szThumbRoot; }
    const std::string& GetDirectory() const { return m_szDir; }
    const std::string& GetExtension() const { return m_szExt; }

    const std::string& GetDescription() const { return m_strDescription; }
    // When the picture was taken, as its EXIF DateTimeOriginal says, else the file's time of
    // change in local time, both "YYYY:MM:DD HH:MM:SS" so that they sort together; empty when the
    // file is gone. Read from the file the first time it is asked for.
    const std::string& GetDateTaken() const;
    void SetDescription(const std::string& description) { m_strDescription = description; }
    // Its rating, reject, colour label and keywords.
    const PictureTags& GetTags() const { return m_tags; }
    void SetTags(PictureTags tags) { m_tags = std::move(tags); }

    // The decoded image, read from the file unless a lease of it is out already. Never null.
    ImageLease LeaseImage();
    // Lets go of the image (its file is about to change): the next lease reads the file again,
    // while the leases out keep the image they hold.
    void UnloadImage();
    // True while a lease of the image read from the current file is out.
    bool IsImageLoaded() const { return !m_image.expired(); }

    // The list bitmap, decoded from its file on each call and kept by nobody but the caller: a
    // picture never holds its list bitmap, so printing ten thousand pictures leaves none behind
    // (the list keeps a bounded number of its own in ListBitmapCache). nullptr when there is
    // none. Any thread.
    std::shared_ptr<const RgbImage> GetListBitmap() const;
    // The file the list bitmap comes from, empty when none was made; for the list's bitmap
    // cache, which decodes it away from the picture.
    const std::string& GetListBitmapPath() const { return m_strListBitmapPath; }
    // Changes whenever the list bitmap may have changed (a new thumbnail after a turn).
    std::uint64_t GetListBitmapVersion() const { return m_nListBitmapVersion; }
    // Whether the file holds a video, told from its first bytes on the first call and kept (the
    // list marks a video's thumbnail). One thread at a time.
    bool IsVideo() const;
    // Whether the file is a still carrying a playable video (a Motion Photo), read on the first
    // call and kept (the list marks it). One thread at a time.
    bool IsMotionPhoto() const;

    // The second file of the item, when the picture is one of a pair (a RAW beside its JPEG, a
    // Live Photo's video): its files go, come back, are renamed and turned with the picture's,
    // and a RAW's sidecar takes the picture's words too. The scan and the folder's following set
    // it (CompanionFiles).
    const std::optional<Companion>& GetCompanion() const { return m_companion; }
    void SetCompanion(std::optional<Companion> companion) { m_companion = std::move(companion); }
    // The companion's file name and path, empty without one.
    std::string GetCompanionName() const;
    std::string GetCompanionPath() const;
    // The picture's file names as the user sees them: "IMG_2015.JPG + IMG_2015.DNG" for a pair.
    std::string GetShownFileNames() const;

    // 0 when the picture may be renamed to the base name, else the errno that refuses it
    // (EINVAL for an empty name or one holding "/", ENAMETOOLONG when a thumbnail's name would
    // not fit), before anything is touched.
    int CheckNewBaseName(const std::string& newBaseName) const;
    // Renames the image, then its thumbnails and sidecar to the names the picture has under the
    // new base name, stored by its whole file name or not. False when the image file kept its
    // name (nothing changed). What failed, the image's rename or a file that did not follow it,
    // is added to the failures.
    bool Rename(const std::string& newBaseName, bool storedByImageName, Failures& failures);
    bool Rename(const std::string& newBaseName, Failures& failures) {
        return Rename(newBaseName, m_bStoredByImageName, failures);
    }
    // Moves both thumbnails to the names the picture has when stored so, and takes those names.
    // A thumbnail that is not there is passed over; one that could not move is added to the
    // failures.
    void MoveThumbnails(bool storedByImageName, Failures& failures);
    // Deletes the image, then its thumbnails; a thumbnail that is not there is no failure.
    void DeleteFiles();
    // Deletes the thumbnails of a picture whose image has gone, where Vel may write; a thumbnail
    // that is not there is no failure.
    void DeleteThumbnails();
    // Moves the image to the Trash with its description kept in the entry, then deletes the
    // thumbnails (a restore makes them again). A read-only image stays. Every failure but
    // NoTrash is shown; NoTrash is the caller's to offer the permanent delete.
    Trash::Outcome MoveToTrash();

    void UpdateThumbnails();
    // True when UpdateThumbnails would neither write nor say anything: both thumbnails are there
    // and newer than the image, in folders Vel may write in. Touches nothing; any thread.
    bool AreThumbnailsFresh() const;
    // Takes the file as the list bitmap's source; the list decodes it when it draws the picture.
    // For thumbnails made or found fresh away from this record (UpdateThumbnails notes its own).
    void NoteListBitmap(const std::string& path);
    static void CalcThumbnailSize(int size, int width, int height, int& thumbWidth,
                                  int& thumbHeight);

    // Writes the text into the picture file or its sidecar, as other programs read descriptions
    // (PictureMetadata::WriteDescription). Its pixels do not change, so the file keeps its time
    // and thumbnails that were up to date stay so. Any thread, one call per picture at a time;
    // nothing of the record changes.
    PictureMetadata::WriteResult WriteDescriptionIntoFile(const std::string& text) const;
    // The same for the picture's tags (PictureTagsMetadata::WriteTags).
    PictureMetadata::WriteResult WriteTagsIntoFile() const;

    void Rotate90() { SaveTransformed(Transformation::Rotate90); }
    void Rotate180() { SaveTransformed(Transformation::Rotate180); }
    void Rotate270() { SaveTransformed(Transformation::Rotate270); }
    void FlipX() { SaveTransformed(Transformation::FlipX); }
    void FlipY() { SaveTransformed(Transformation::FlipY); }
    // True when the file now holds the turned picture (its thumbnails were made again); false
    // when it stayed as it was (the user was told why). The reversal, when given, then says how
    // to turn it back exactly.
    bool SaveTransformed(Transformation transformation, TurnReversal* reversal = nullptr);
    // Turns the file back as its last turn's reversal says; the same results.
    bool SaveTurnedBack(const TurnReversal& reversal);

    // The pixels of a thumbnail file; nullptr when it cannot be read. With a fitSide, decoded at
    // the smallest scale that still covers a fitSide square box with the picture's shape (a
    // 400-pixel thumbnail for a 200-pixel cell takes a quarter of the memory). Any thread.
    static std::shared_ptr<const RgbImage> LoadListBitmap(const std::string& path, int fitSide = 0);

private:
    // A failure of this picture's thumbnails as a whole (a name too long, too little memory).
    void ReportThumbnailFailure(int code) const;
    // A thumbnail that could not be written (or its stale file removed) in its folder.
    static void ReportThumbnailWriteFailure(const std::string& directory, int code);
    // False, after saying so, when a thumbnail folder is a link Vel must not write through.
    bool MayWriteThumbnails() const;
    // Keeps the list bitmap's source when the 100-pixel thumbnail moved from that name.
    // Moves the thumbnails from their old names to the picture's present ones, where they exist.
    void MoveThumbnailFiles(const std::string& oldThumb100, const std::string& oldThumb400,
                            Failures& failures);
    // Moves the file's sidecar, when it has one, to the name of the file's new path; one that
    // could not move is added to the failures.
    static void MoveSidecar(const std::string& oldPath, const std::string& newPath,
                            Failures& failures);
    bool HasRawCompanion() const {
        return m_companion && m_companion->kind == Companion::Kind::Raw;
    }
    // Whether the file holds what was to be written, so the companion's may follow.
    static bool IsWritten(const PictureMetadata::WriteResult& result);
    void FollowListBitmap(const std::string& oldThumb100);
    // Makes the thumbnail at the path unless it is newer than the image; the image is leased into
    // held on first need, so that both sizes come from one decode and fresh ones from none.
    void WriteThumbnail(const std::string& path, std::time_t imageTime, int size, ImageLease& held);
    // After a turn: the thumbnails made again, for a file left as it was (`before`) too.
    void RemakeThumbnails(const std::optional<FileStamp>& before);

    std::string m_szDir;
    std::string m_szFName;
    std::string m_szExt;
    std::string m_szThumbRoot;
    bool m_bStoredByImageName = false;
    std::string m_strDescription;
    PictureTags m_tags;
    std::weak_ptr<Image> m_image;
    std::string m_strListBitmapPath;
    std::uint64_t m_nListBitmapVersion = 0;
    mutable std::optional<bool> m_video;
    mutable std::optional<bool> m_motionPhoto;
    std::optional<Companion> m_companion;
    mutable std::optional<std::string> m_dateTaken;
};
