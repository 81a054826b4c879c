#include "pictures/CPicture.h"
#include "framework/Translation.h"
#include "pictures/metadata/PictureTagsMetadata.h"

#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "pictures/ImageFormats.h"
#include "pictures/colour/ThumbnailColourMark.h"
#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"
#include "pictures/files/FileStamp.h"
#include "pictures/imaging/PixelBudget.h"
#include "pictures/jpeg/JpegEncoder.h"
#include "pictures/jpeg/JpegMetadata.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/thumbnails/ThumbnailPlace.h"
#include "pictures/turns/LosslessTransform.h"
#include "pictures/video/MotionPhoto.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr int kThumbnailQuality = 100;

// 0 when the base name can be a file name here, else the errno that refuses it.
int CheckBaseName(const std::string& baseName, const std::string& extension,
                  bool storedByImageName) {
    // An empty base name would make a hidden ".jpg" that no longer looks like a picture.
    if (baseName.empty() || baseName.find('/') != std::string::npos ||
        baseName.find('\0') != std::string::npos || baseName == "." || baseName == "..")
        return EINVAL;
    // The thumbnails' names are longer than the image's: a name only the image could take would
    // leave the picture renamed without its thumbnails.
    const std::size_t thumbnailSuffix = std::string("_THUMB100.jpg").size();
    const std::size_t storedName = baseName.size() + (storedByImageName ? extension.size() : 0);
    if (std::max(baseName.size() + extension.size(), storedName + thumbnailSuffix) > NAME_MAX)
        return ENAMETOOLONG;
    return 0;
}

// The folder holding the file, without the trailing "/", as a thumbnail folder is named.
std::string FolderOf(const std::string& path) {
    std::string folder = DirectoryOf(path);
    if (folder.size() > 1)
        folder.pop_back();
    return folder;
}

} // namespace

CPicture::CPicture(const std::string& fullPath, const std::string& description,
                   Thumbnails thumbnails)
    : m_strDescription(description) {
    m_szDir = DirectoryOf(fullPath);
    const std::string name = FileNameOf(fullPath);
    const auto dot = name.find_last_of('.');
    m_szFName = dot == std::string::npos ? name : name.substr(0, dot);
    m_szExt = dot == std::string::npos ? std::string() : name.substr(dot);
    m_szThumbRoot = ThumbnailPlace::RootFor(m_szDir);
    if (thumbnails == Thumbnails::Update)
        UpdateThumbnails();
}

CPicture::~CPicture() = default;

std::string CPicture::GetImageName() const {
    return m_szFName + m_szExt;
}

std::string CPicture::GetFullPath() const {
    return m_szDir + m_szFName + m_szExt;
}

std::string CPicture::GetThumbPath(const std::string& kind) const {
    return ThumbPathOf(kind, GetStoredName());
}

std::string CPicture::ThumbPathOf(const std::string& kind, const std::string& storedName) {
    return kind + "\\" + storedName + "_" + kind + ".jpg";
}

std::string CPicture::GetThumbFullPath(const std::string& kind) const {
    return m_szThumbRoot + kind + "/" + GetStoredName() + "_" + kind + ".jpg";
}

std::string CPicture::GetThumbDirectory(const std::string& kind) const {
    return m_szThumbRoot + kind;
}

const std::string& CPicture::GetDateTaken() const {
    if (m_dateTaken)
        return *m_dateTaken;
    // The EXIF segment may stand behind megabytes of other metadata (a Photoshop file's XMP):
    // the whole head of the file up to its image data is read, as for its captions.
    std::vector<std::uint8_t> head;
    const std::string path = GetFullPath();
    if (JpegMetadata::ReadHead(path, head) == 0) {
        if (auto taken = ExifOrientation::ReadDateTaken(head))
            return *(m_dateTaken = std::move(taken));
    }
    struct stat info {};
    std::string date;
    std::tm local{};
    if (::stat(path.c_str(), &info) == 0 && ::localtime_r(&info.st_mtime, &local)) {
        char text[32];
        if (std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local) > 0)
            date = text;
    }
    return *(m_dateTaken = std::move(date));
}

ImageLease CPicture::LeaseImage() {
    ImageLease image = m_image.lock();
    if (!image) {
        image = Image::FromFile(GetFullPath());
        m_image = image;
    }
    return image;
}

void CPicture::UnloadImage() {
    m_image.reset();
}

int CPicture::CheckNewBaseName(const std::string& newBaseName) const {
    return CheckBaseName(newBaseName, m_szExt, m_bStoredByImageName);
}

bool CPicture::Rename(const std::string& newBaseName, bool storedByImageName, Failures& failures) {
    UnloadImage();
    const std::string oldPath = GetFullPath();
    if (const int refusal = CheckBaseName(newBaseName, m_szExt, storedByImageName)) {
        // Refused before the file system is touched, so nothing is left half renamed.
        failures.Add(RenameFailure(oldPath, m_szDir + newBaseName + m_szExt, refusal));
        return false;
    }
    const std::string oldThumb100 = GetThumbFullPath(kThumb100);
    const std::string oldThumb400 = GetThumbFullPath(kThumb400);

    const std::string oldBaseName = m_szFName;
    m_szFName = newBaseName;
    if (!RenameFile(oldPath, GetFullPath(), failures)) {
        m_szFName = oldBaseName;
        return false;
    }
    // The two files of a pair keep one base name: a companion that cannot take the new one
    // takes the picture back to the old.
    const std::string oldCompanion =
        m_companion ? m_szDir + oldBaseName + m_companion->extension : std::string();
    if (m_companion && !RenameFile(oldCompanion, GetCompanionPath(), failures)) {
        RenameFile(GetFullPath(), oldPath, failures);
        m_szFName = oldBaseName;
        return false;
    }
    m_bStoredByImageName = storedByImageName;
    MoveThumbnailFiles(oldThumb100, oldThumb400, failures);
    MoveSidecar(oldPath, GetFullPath(), failures);
    if (m_companion)
        MoveSidecar(oldCompanion, GetCompanionPath(), failures);
    return true;
}

void CPicture::MoveSidecar(const std::string& oldPath, const std::string& newPath,
                           Failures& failures) {
    // The words and the turn kept beside the file (a RAW's, a GIF's) go with it; one already
    // under the new name is left as it is, and the move says so.
    const std::string oldSidecar = PictureMetadata::SidecarPath(oldPath);
    if (EntryExists(oldSidecar))
        RenameFile(oldSidecar, PictureMetadata::SidecarPath(newPath), failures);
}

std::string CPicture::GetCompanionName() const {
    return m_companion ? m_szFName + m_companion->extension : std::string();
}

std::string CPicture::GetShownFileNames() const {
    return m_companion ? GetImageName() + " + " + GetCompanionName() : GetImageName();
}

std::string CPicture::GetCompanionPath() const {
    return m_companion ? m_szDir + GetCompanionName() : std::string();
}

void CPicture::MoveThumbnails(bool storedByImageName, Failures& failures) {
    if (storedByImageName == m_bStoredByImageName)
        return;
    const std::string oldThumb100 = GetThumbFullPath(kThumb100);
    const std::string oldThumb400 = GetThumbFullPath(kThumb400);
    m_bStoredByImageName = storedByImageName;
    MoveThumbnailFiles(oldThumb100, oldThumb400, failures);
}

void CPicture::MoveThumbnailFiles(const std::string& oldThumb100, const std::string& oldThumb400,
                                  Failures& failures) {
    if (!MayWriteThumbnails())
        return;
    // A thumbnail that was never made is no failure: the next update makes it.
    if (EntryExists(oldThumb100) && RenameFile(oldThumb100, GetThumbFullPath(kThumb100), failures))
        FollowListBitmap(oldThumb100);
    if (EntryExists(oldThumb400))
        RenameFile(oldThumb400, GetThumbFullPath(kThumb400), failures);
}

void CPicture::FollowListBitmap(const std::string& oldThumb100) {
    if (m_strListBitmapPath != oldThumb100)
        return;
    m_strListBitmapPath = GetThumbFullPath(kThumb100);
    // A list bitmap being read from the old name in the background may have missed it.
    ++m_nListBitmapVersion;
}

void CPicture::DeleteFiles() {
    UnloadImage();
    if (!DeleteFileOrReport(GetFullPath()))
        return;
    DeleteThumbnails();
    if (m_companion && EntryExists(GetCompanionPath()))
        DeleteFileOrReport(GetCompanionPath());
}

void CPicture::DeleteThumbnails() {
    if (!MayWriteThumbnails())
        return;
    // Thumbnails that were never made (a catalogue that was never updated) are no failure.
    for (const char* kind : {kThumb100, kThumb400}) {
        const std::string thumbnail = GetThumbFullPath(kind);
        if (EntryExists(thumbnail))
            DeleteFileOrReport(thumbnail);
    }
}

Trash::Outcome CPicture::MoveToTrash() {
    UnloadImage();
    const std::string path = GetFullPath();
    Trash::Outcome outcome;
    if (IsReadOnlyFile(path))
        AppendFileErrorText(outcome.reason, EACCES);
    else
        outcome = Trash::MoveToTrash(path, m_strDescription, m_tags, GetCompanionPath());
    if (outcome.status == Trash::Status::Failed)
        ShowPrompt(Fill(Tr("Could not move file to the Trash: %1"), path) + "\n\n" +
                   outcome.reason);
    if (outcome.status != Trash::Status::Moved)
        return outcome;
    DeleteThumbnails();
    // The picture's entry names the companion's original path (Trash::kCompanionKey), so a
    // restore of the picture brings it back too.
    if (m_companion && EntryExists(GetCompanionPath())) {
        const Trash::Outcome companion = Trash::MoveToTrash(GetCompanionPath(), {});
        if (companion.status != Trash::Status::Moved)
            ShowPrompt(Fill(Tr("Could not move file to the Trash: %1"), GetCompanionPath()) +
                       "\n\n" + companion.reason);
    }
    return outcome;
}

void CPicture::UpdateThumbnails() {
    const std::string fullPath = GetFullPath();
    struct stat info {};
    if (::stat(fullPath.c_str(), &info) != 0) {
        ShowPrompt(Fill(Tr("This image file doesn't appear to exist: %1"), fullPath));
        // No image time, so no thumbnail can be judged or made: keep what exists.
        return;
    }
    if (!MayWriteThumbnails())
        return;
    if (ThumbnailPlace::IsInCache(m_szThumbRoot, m_szDir)) {
        if (const int code = ThumbnailPlace::MakeRoot(m_szThumbRoot)) {
            // A folder on the way refused: the folder's words, not a file's.
            ReportThumbnailWriteFailure(TrimDirectory(m_szThumbRoot), FolderWriteError(code));
            return;
        }
    }
    const int made100 = MakeDirectory(GetThumbDirectory(kThumb100));
    const int made400 = MakeDirectory(GetThumbDirectory(kThumb400));
    if (made100 != 1 || made400 != 1)
        return;
    const std::string thumb100 = GetThumbFullPath(kThumb100);
    // Both names have the same length. Told before anything is decoded: no name this long can
    // ever be written.
    if (FileNameOf(thumb100).size() > NAME_MAX) {
        ReportThumbnailFailure(ENAMETOOLONG);
        return;
    }
    // The decode's pixels are given back once both thumbnails are written.
    const PixelBudget::AtWork making;
    ImageLease held;
    WriteThumbnail(thumb100, info.st_mtime, 100, held);
    WriteThumbnail(GetThumbFullPath(kThumb400), info.st_mtime, 400, held);
    // Once for both thumbnails, which come from one decode.
    if (held && held->RanOutOfMemory())
        ReportThumbnailFailure(ENOMEM);
    NoteListBitmap(thumb100);
}

bool CPicture::AreThumbnailsFresh() const {
    struct stat image {};
    if (::stat(GetFullPath().c_str(), &image) != 0)
        return false;
    for (const char* kind : {kThumb100, kThumb400}) {
        struct stat thumbnail {};
        if (CheckFolderLink(GetThumbDirectory(kind), m_szThumbRoot) != 0 ||
            ::stat(GetThumbFullPath(kind).c_str(), &thumbnail) != 0 ||
            !(image.st_mtime < thumbnail.st_mtime))
            return false;
    }
    // Both are written together: the small one tells whether they hold sRGB.
    return ThumbnailColourMark::IsFileMarked(GetThumbFullPath(kThumb100));
}

void CPicture::ReportThumbnailFailure(int code) const {
    std::string message = Fill(Tr("Could not make thumbnails of file: %1"), GetFullPath()) + "\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
}

void CPicture::ReportThumbnailWriteFailure(const std::string& directory, int code) {
    // Named by the folder, not the file: a full disk or a read-only folder refuses every
    // picture's thumbnails alike, and one message per scan says so.
    std::string message = Fill(Tr("Could not write thumbnails in: %1"), directory) + "\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
}

bool CPicture::MayWriteThumbnails() const {
    bool may = true;
    for (const char* kind : {kThumb100, kThumb400}) {
        const std::string directory = GetThumbDirectory(kind);
        if (const int code = CheckFolderLink(directory, m_szThumbRoot)) {
            ReportThumbnailWriteFailure(directory, code);
            may = false;
        }
    }
    return may;
}

void CPicture::WriteThumbnail(const std::string& path, std::time_t imageTime, int size,
                              ImageLease& held) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && imageTime < info.st_mtime) {
        if (ThumbnailColourMark::IsFileMarked(path))
            return;
        // Made before colours were converted: right as it is for an sRGB picture, which only
        // gets the mark; a picture with a profile of its own gets a new one, once.
        if (!held)
            held = LeaseImage();
        if (held->GetColourProfile().IsSrgb()) {
            if (!IsReadOnlyFile(path))
                if (const int code = ThumbnailColourMark::MarkFile(path))
                    ReportThumbnailWriteFailure(FolderOf(path), code);
            return;
        }
    }
    if (exists && IsReadOnlyFile(path)) {
        ShowPrompt(Fill(Tr("Could not delete older thumbnail file: %1"), path) + "\n\n" +
                   Tr("File is read-only."));
        return;
    }
    if (!held)
        held = LeaseImage();
    Image* image = held.get();
    const int height = image->GetHeight();
    const int width = image->GetWidth();
    // Both thumbnails come from one decode: ask for one large enough for the bigger of them.
    int hintWidth = 0;
    int hintHeight = 0;
    CalcThumbnailSize(400, width, height, hintWidth, hintHeight);
    image->SetDecodeHint(hintWidth, hintHeight);
    int thumbWidth = 0;
    int thumbHeight = 0;
    CalcThumbnailSize(size, width, height, thumbWidth, thumbHeight);
    const RgbImage thumbnail = image->MakeThumbnail(thumbWidth, thumbHeight);
    // Full chroma: at 100 pixels a one-pixel line of colour would blur into its neighbours.
    const auto jpeg = thumbnail.IsEmpty()
                          ? std::vector<std::uint8_t>{}
                          : ThumbnailColourMark::Add(JpegEncoder::Encode(
                                thumbnail, kThumbnailQuality, JpegEncoder::Chroma::Full));
    // Through a temporary file: a thumbnail cut short by a crash would look fresh forever. The
    // stale file is replaced in one step, not removed first: a full disk or a read-only folder
    // keeps the old thumbnail rather than leaving none. A picture that no longer decodes
    // loses its stale thumbnail, which no longer shows it; one that could not be decoded for want
    // of memory keeps it.
    if (jpeg.empty() && image->RanOutOfMemory())
        return;
    const int code = !jpeg.empty() ? AtomicFile::Write(path, jpeg, AtomicFile::Durability::Cached)
                                   : (exists ? DeleteFileChecked(path) : 0);
    if (code != 0)
        ReportThumbnailWriteFailure(FolderOf(path), code);
}

void CPicture::CalcThumbnailSize(int size, int width, int height, int& thumbWidth,
                                 int& thumbHeight) {
    thumbWidth = size;
    if (width == 0) {
        thumbHeight = 0;
        return;
    }
    const double ratio = static_cast<double>(height) / static_cast<double>(width);
    // A WebP canvas or a HEIF picture may claim a side of millions of pixels, which scaled would
    // pass what an int holds; no thumbnail that tall is made anyway.
    const double exact = ratio * static_cast<double>(size);
    constexpr double kMost = std::numeric_limits<int>::max();
    thumbHeight = exact >= kMost ? std::numeric_limits<int>::max() : static_cast<int>(exact);
    // A picture much wider than tall (a 4000 x 32 panorama strip) would truncate to no rows at
    // all and so get no thumbnail: it keeps one row.
    if (height > 0 && thumbHeight < 1)
        thumbHeight = 1;
}

std::shared_ptr<const RgbImage> CPicture::LoadListBitmap(const std::string& path, int fitSide) {
    auto image = Image::FromFile(path);
    int width = image->GetWidth();
    int height = image->GetHeight();
    const int longest = std::max(width, height);
    if (fitSide > 0 && longest > fitSide) {
        // The picture's size once fitted into the box, rounded up so the decode covers it.
        width =
            std::max(1, static_cast<int>((std::int64_t{width} * fitSide + longest - 1) / longest));
        height =
            std::max(1, static_cast<int>((std::int64_t{height} * fitSide + longest - 1) / longest));
    }
    const RgbImage* pixels = image->GetPixels(width, height);
    if (pixels && !pixels->IsEmpty())
        return std::make_shared<const RgbImage>(*pixels);
    return nullptr;
}

void CPicture::NoteListBitmap(const std::string& path) {
    m_strListBitmapPath = path;
    ++m_nListBitmapVersion;
}

std::shared_ptr<const RgbImage> CPicture::GetListBitmap() const {
    return m_strListBitmapPath.empty() ? nullptr : LoadListBitmap(m_strListBitmapPath);
}

PictureMetadata::WriteResult CPicture::WriteDescriptionIntoFile(const std::string& text) const {
    PictureMetadata::WriteResult result = PictureMetadata::WriteDescription(GetFullPath(), text);
    if (HasRawCompanion() && IsWritten(result))
        result = PictureMetadata::WriteDescription(GetCompanionPath(), text);
    return result;
}

PictureMetadata::WriteResult CPicture::WriteTagsIntoFile() const {
    PictureMetadata::WriteResult result = PictureTagsMetadata::WriteTags(GetFullPath(), m_tags);
    if (HasRawCompanion() && IsWritten(result))
        result = PictureTagsMetadata::WriteTags(GetCompanionPath(), m_tags);
    return result;
}

bool CPicture::IsWritten(const PictureMetadata::WriteResult& result) {
    return result.outcome == PictureMetadata::Outcome::Written ||
           result.outcome == PictureMetadata::Outcome::Unchanged;
}

bool CPicture::SaveTransformed(Transformation transformation, TurnReversal* reversal) {
    // The decoded image belongs to the old file: the next lease must read the new one.
    UnloadImage();
    // A refused transform leaves the file and so its thumbnails as they were, and a second
    // message about the same file would only repeat the first.
    const auto before = FileStamp::Of(GetFullPath());
    TurnReversal made;
    if (!LosslessTransform::ApplyOrReport(GetFullPath(), transformation, &made))
        return false;
    // A pair's RAW turns with its JPEG, in its sidecar; its reversal rides with the JPEG's.
    if (HasRawCompanion()) {
        TurnReversal raw;
        if (LosslessTransform::ApplyOrReport(GetCompanionPath(), transformation, &raw))
            made.raw = raw.raw;
    }
    if (reversal)
        *reversal = std::move(made);
    RemakeThumbnails(before);
    return true;
}

bool CPicture::SaveTurnedBack(const TurnReversal& reversal) {
    UnloadImage();
    const auto before = FileStamp::Of(GetFullPath());
    // Each file takes its own part of the reversal: the JPEG its blocks', the RAW its sidecar's.
    if (!LosslessTransform::ReverseOrReport(GetFullPath(), reversal))
        return false;
    if (HasRawCompanion() && reversal.raw)
        LosslessTransform::ReverseOrReport(GetCompanionPath(), reversal);
    RemakeThumbnails(before);
    return true;
}

void CPicture::RemakeThumbnails(const std::optional<FileStamp>& before) {
    // A RAW turns in its sidecar and stays as it was: its thumbnails, newer than it, would
    // pass for fresh.
    if (before && FileStamp::Of(GetFullPath()) == before)
        DeleteThumbnails();
    UpdateThumbnails();
}

bool CPicture::IsVideo() const {
    if (!m_video)
        m_video = ImageFormats::SniffFile(GetFullPath()) == ImageFormat::Video;
    return *m_video;
}

bool CPicture::IsMotionPhoto() const {
    if (m_motionPhoto)
        return *m_motionPhoto;
    m_motionPhoto = false;
    const ImageFormat format = ImageFormats::SniffFile(GetFullPath());
    if (format != ImageFormat::Jpeg && format != ImageFormat::Heif)
        return false;
    // The list asks for every picture it draws: a still whose head names no motion and whose end
    // is no Samsung trailer's is passed over without reading it whole.
    constexpr std::size_t kHead = 256 * 1024;
    constexpr std::size_t kTail = 64;
    std::vector<std::uint8_t> head;
    std::vector<std::uint8_t> tail;
    ReadFileStart(GetFullPath(), head, kHead);
    ReadFileEnd(GetFullPath(), tail, kTail);
    const auto holds = [](const std::vector<std::uint8_t>& bytes, std::string_view text) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())
                   .find(text) != std::string_view::npos;
    };
    if (!holds(head, "GCamera:MotionPhoto") && !holds(head, "GCamera:MicroVideo") &&
        !holds(tail, "SEFT"))
        return false;
    std::vector<std::uint8_t> bytes;
    m_motionPhoto = ReadWholeFile(GetFullPath(), bytes) == 0 &&
                    MotionPhoto::Find(bytes).kind == MotionPhoto::Kind::Video;
    return *m_motionPhoto;
}
