#include "pictures/files/Trash.h"

#include "framework/Translation.h"
#include "pictures/files/GioFunctions.h"

#include "framework/PathNames.h"
#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"
#include "pictures/files/GLibHandles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kInfoGroup = "Trash Info";
constexpr const char* kInfoSuffix = ".trashinfo";
constexpr const char* kNoRecord = N_("The Trash took the file but keeps no record of it.");

// A Trash directory (holding info/ and files/) and the directory its relative paths start from;
// empty for the home Trash, whose paths are absolute.
struct TrashDirectory {
    std::string path;
    std::string topDirectory;
};

std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

std::string Normalised(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? fs::path(path) : absolute).lexically_normal().string();
}

// The top of the mounted file system that holds the directory (symbolic links followed).
std::string MountPointOf(const std::string& directory) {
    fs::path current = RealPath(directory);
    struct stat info {};
    if (::stat(current.c_str(), &info) != 0)
        return current.string();
    const dev_t device = info.st_dev;
    while (current.has_relative_path()) {
        const fs::path parent = current.parent_path();
        if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device)
            break;
        current = parent;
    }
    return current.string();
}

// Every Trash a file in the directory may have gone to, as GIO chooses them.
std::vector<TrashDirectory> TrashDirectoriesFor(const std::string& directory) {
    std::vector<TrashDirectory> directories;
    directories.push_back({std::string(g_get_user_data_dir()) + "/Trash", ""});
    const std::string top = MountPointOf(directory);
    const std::string uid = std::to_string(::geteuid());
    const std::string prefix = top == "/" ? "" : top;
    directories.push_back({prefix + "/.Trash/" + uid, top});
    directories.push_back({prefix + "/.Trash-" + uid, top});
    return directories;
}

std::optional<TrashEntry> ReadEntry(const TrashDirectory& trash, const std::string& name) {
    TrashEntry entry;
    entry.infoFile = trash.path + "/info/" + name + kInfoSuffix;
    entry.trashedFile = trash.path + "/files/" + name;
    if (!EntryExists(entry.trashedFile))
        return std::nullopt;
    GKeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_file(keys.get(), entry.infoFile.c_str(), G_KEY_FILE_NONE, nullptr))
        return std::nullopt;
    const GCharPtr path(g_key_file_get_value(keys.get(), kInfoGroup, "Path", nullptr));
    if (!path)
        return std::nullopt;
    const GCharPtr unescaped(g_uri_unescape_string(path.get(), nullptr));
    if (!unescaped || !*unescaped.get())
        return std::nullopt;
    std::string original = unescaped.get();
    if (original.front() != '/')
        original = trash.topDirectory + "/" + original;
    entry.originalPath = Normalised(original);
    if (const GCharPtr date{g_key_file_get_value(keys.get(), kInfoGroup, "DeletionDate", nullptr)})
        entry.deletionDate = date.get();
    if (const GCharPtr description{
            g_key_file_get_string(keys.get(), kInfoGroup, Trash::kDescriptionKey, nullptr)})
        entry.description = description.get();
    if (const GCharPtr rating{
            g_key_file_get_value(keys.get(), kInfoGroup, Trash::kRatingKey, nullptr)})
        entry.tags.rating = PictureTags::RatingFromText(rating.get()).value_or(0);
    if (const GCharPtr label{
            g_key_file_get_string(keys.get(), kInfoGroup, Trash::kLabelKey, nullptr)})
        entry.tags.label = PictureTags::LabelFromName(label.get()).value_or(ColourLabel::None);
    if (const GCharPtr companion{
            g_key_file_get_string(keys.get(), kInfoGroup, Trash::kCompanionKey, nullptr)})
        entry.companion = companion.get();
    gsize count = 0;
    if (gchar** keywords = g_key_file_get_string_list(keys.get(), kInfoGroup, Trash::kKeywordsKey,
                                                      &count, nullptr)) {
        entry.tags.keywords =
            PictureTags::MergeKeywords({}, std::vector<std::string>(keywords, keywords + count));
        g_strfreev(keywords);
    }
    return entry;
}

// Where GIO just put the file that was at device and inode: GIO names it after the file, or
// after the file with a number before its first dot.
struct MovedFile {
    TrashDirectory trash;
    std::string name;
};

std::optional<MovedFile> FindMovedFile(const std::string& path, const struct stat& moved) {
    const std::string name = FileNameOf(path);
    const std::string stem = name.substr(0, name.find('.'));
    for (const TrashDirectory& trash : TrashDirectoriesFor(DirectoryOf(path))) {
        std::error_code error;
        for (fs::directory_iterator it(trash.path + "/files", error), end; !error && it != end;
             it.increment(error)) {
            const std::string candidate = it->path().filename().string();
            struct stat info {};
            if (candidate.rfind(stem, 0) != 0 || ::lstat(it->path().c_str(), &info) != 0 ||
                info.st_dev != moved.st_dev || info.st_ino != moved.st_ino)
                continue;
            return MovedFile{trash, candidate};
        }
    }
    return std::nullopt;
}

// The keys GIO writes, for an info file it left empty or cut short (a full disk lets it create
// the file and then write nothing into it, and it still reports the file trashed).
void SetStandardKeys(GKeyFile* keys, const TrashDirectory& trash, const std::string& path) {
    std::string original = Normalised(RealPath(DirectoryOf(path)) + "/" + FileNameOf(path));
    if (!trash.topDirectory.empty() && trash.topDirectory != "/")
        original = original.substr(trash.topDirectory.size() + 1);
    else if (!trash.topDirectory.empty())
        original = original.substr(1);
    const GCharPtr escaped(g_uri_escape_string(original.c_str(), "/", FALSE));
    g_key_file_set_value(keys, kInfoGroup, "Path", escaped.get());
    const GDateTimePtr now(g_date_time_new_now_local());
    const GCharPtr date(g_date_time_format(now.get(), "%Y-%m-%dT%H:%M:%S"));
    g_key_file_set_value(keys, kInfoGroup, "DeletionDate", date.get());
}

// Makes sure the moved file's info file says where it came from and holds the description and
// the tags that are set, replacing the file in one step; 0, or the errno of the write that failed.
int RecordEntry(const MovedFile& moved, const std::string& path, const std::string& description,
                const PictureTags& tags, const std::string& companion, TrashEntry& entry) {
    if (std::optional<TrashEntry> made = ReadEntry(moved.trash, moved.name);
        made && description.empty() && tags.IsEmpty() && companion.empty()) {
        entry = std::move(*made);
        return 0;
    }
    const std::string infoFile = moved.trash.path + "/info/" + moved.name + kInfoSuffix;
    GKeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_file(
            keys.get(), infoFile.c_str(),
            static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
            nullptr) ||
        !g_key_file_has_key(keys.get(), kInfoGroup, "Path", nullptr)) {
        keys.reset(g_key_file_new());
        SetStandardKeys(keys.get(), moved.trash, path);
    }
    if (!description.empty()) {
        // A key file holds UTF-8 only; pictures.xml would have stored the same replacement.
        const GCharPtr valid(
            g_utf8_make_valid(description.data(), static_cast<gssize>(description.size())));
        g_key_file_set_string(keys.get(), kInfoGroup, Trash::kDescriptionKey, valid.get());
    }
    if (tags.rating != 0)
        g_key_file_set_integer(keys.get(), kInfoGroup, Trash::kRatingKey, tags.rating);
    if (tags.label != ColourLabel::None)
        g_key_file_set_string(keys.get(), kInfoGroup, Trash::kLabelKey,
                              PictureTags::LabelName(tags.label).c_str());
    if (!companion.empty())
        g_key_file_set_string(keys.get(), kInfoGroup, Trash::kCompanionKey, companion.c_str());
    std::vector<const gchar*> keywords;
    for (const std::string& keyword : tags.keywords)
        keywords.push_back(keyword.c_str());
    if (!keywords.empty())
        g_key_file_set_string_list(keys.get(), kInfoGroup, Trash::kKeywordsKey, keywords.data(),
                                   keywords.size());
    gsize length = 0;
    const GCharPtr data(g_key_file_to_data(keys.get(), &length, nullptr));
    if (const int code = AtomicFile::Write(infoFile, std::string(data.get(), length)))
        return code;
    std::optional<TrashEntry> written = ReadEntry(moved.trash, moved.name);
    if (!written)
        return EIO;
    entry = std::move(*written);
    return 0;
}

// The errno a GIO error stands for, where Vel has words of its own for it; 0 for the rest.
int CodeOf(const GError* error) {
    if (error->domain != G_IO_ERROR)
        return 0;
    switch (error->code) {
    case G_IO_ERROR_NOT_FOUND:
        return ENOENT;
    case G_IO_ERROR_READ_ONLY:
        return EROFS;
    case G_IO_ERROR_NO_SPACE:
        return ENOSPC;
    case G_IO_ERROR_FILENAME_TOO_LONG:
        return ENAMETOOLONG;
    default:
        return 0;
    }
}

std::string TextOf(int code) {
    std::string text;
    AppendFileErrorText(text, code);
    return text;
}

} // namespace

Trash::Outcome Trash::MoveToTrash(const std::string& path, const std::string& description,
                                  const PictureTags& tags, const std::string& companion) {
    Outcome outcome;
    struct stat before {};
    if (::lstat(path.c_str(), &before) != 0) {
        AppendFileErrorText(outcome.reason, errno);
        return outcome;
    }
    // What refuses a permanent delete refuses the Trash too, and GIO would not say it in words
    // of its own: "not supported" for a read-only file system as for tmpfs, "permission denied"
    // alike for an immutable file and a refusing folder (and GLib 2.74 leaks on that failure).
    // Said here, the permanent delete is never offered where it could only fail as well.
    if (const int refusal = RemovalRefusal(path)) {
        outcome.reason = TextOf(refusal);
        return outcome;
    }
    if (!GioLibrary().IsAvailable()) {
        outcome.status = Status::NoTrash;
        outcome.reason = Tr("GIO, which reaches the desktop's Trash, is not installed.");
        return outcome;
    }
    const GFilePtr file(g_file_new_for_path(path.c_str()));
    GError* rawError = nullptr;
    if (!g_file_trash(file.get(), nullptr, &rawError)) {
        const GErrorPtr error(rawError);
        // GIO says "not supported" for every file system it has no Trash on.
        outcome.status = g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)
                             ? Status::NoTrash
                             : Status::Failed;
        const int code = CodeOf(error.get());
        outcome.reason = code != 0 ? TextOf(code) : std::string(error->message);
        return outcome;
    }
    const std::optional<MovedFile> moved = FindMovedFile(Normalised(path), before);
    if (!moved) {
        outcome.reason = Tr(kNoRecord);
        return outcome;
    }
    // An entry without its record, or without the words, is one no restore can bring back
    // whole: the file goes back to its place and the delete did not happen.
    if (const int code = RecordEntry(*moved, path, description, tags, companion, outcome.entry)) {
        const std::string trashed = moved->trash.path + "/files/" + moved->name;
        if (RenameNoReplace(trashed, path) == 0)
            ::unlink((moved->trash.path + "/info/" + moved->name + kInfoSuffix).c_str());
        outcome.reason = TextOf(code);
        return outcome;
    }
    outcome.status = Status::Moved;
    return outcome;
}

std::optional<TrashEntry> Trash::FindNewest(const std::string& originalPath) {
    if (!GioLibrary().IsAvailable())
        return std::nullopt;
    const std::string wanted = Normalised(originalPath);
    const std::string directory = DirectoryOf(wanted);
    // GIO records a volume's paths with the links on the way followed.
    const std::string resolved = Normalised(RealPath(directory) + "/" + FileNameOf(wanted));
    std::optional<TrashEntry> newest;
    for (const TrashDirectory& trash : TrashDirectoriesFor(directory)) {
        std::error_code error;
        for (fs::directory_iterator it(trash.path + "/info", error), end; !error && it != end;
             it.increment(error)) {
            const std::string infoName = it->path().filename().string();
            if (!infoName.ends_with(kInfoSuffix))
                continue;
            std::optional<TrashEntry> entry =
                ReadEntry(trash, infoName.substr(0, infoName.size() - std::strlen(kInfoSuffix)));
            if (!entry || (entry->originalPath != wanted && entry->originalPath != resolved))
                continue;
            if (!newest || entry->deletionDate > newest->deletionDate ||
                (entry->deletionDate == newest->deletionDate &&
                 fs::last_write_time(entry->infoFile, error) >
                     fs::last_write_time(newest->infoFile, error)))
                newest = std::move(entry);
        }
    }
    return newest;
}

bool Trash::IsInTrash(const TrashEntry& entry) {
    return EntryExists(entry.trashedFile) && EntryExists(entry.infoFile);
}

int Trash::Restore(const TrashEntry& entry) {
    if (!IsInTrash(entry))
        return ENOENT;
    if (const int code = RenameNoReplace(entry.trashedFile, entry.originalPath))
        return code;
    // Without its file the info file would be an entry no file manager can show.
    ::unlink(entry.infoFile.c_str());
    return 0;
}
