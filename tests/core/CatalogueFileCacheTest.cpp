// A save merges with what pictures.xml holds; the content kept from the last read stands in for
// the file only while nothing about the file has changed. Every way another program can change
// it, however little, must make the next read go to the disk.
#include "catalogue/storage/CatalogueFileCache.h"
#include "catalogue/storage/CatalogueWriter.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Well past any tick of the file system's clock, so the cache may keep what it read.
constexpr auto kSettle = 50ms;

// A catalogue of one picture whose description is the given text; texts of one length give
// files of one size.
std::string CatalogueText(const std::string& description) {
    CatalogueContent content;
    content.name = "Trip";
    CatalogueEntry entry;
    entry.fileName = entry.imageName = "a.jpg";
    entry.description = description;
    content.pictures.push_back(entry);
    return CatalogueWriter::Serialise(content).value();
}

void WriteInPlace(const std::string& path, const std::string& text) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteNew(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

timespec ModifiedTime(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

void SetModifiedTime(const std::string& path, timespec modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string Description(const CatalogueContent* content) {
    return content && !content->pictures.empty() ? content->pictures[0].description : "(none)";
}

struct Change {
    const char* name;
    // Changes the file at the path, which holds the description "first".
    void (*apply)(const std::string& path);
    const char* description;
};

const Change kChanges[] = {
    {"WrittenInPlaceWithItsTimeSetBack",
     [](const std::string& path) {
         const timespec before = ModifiedTime(path);
         WriteInPlace(path, CatalogueText("other"));
         SetModifiedTime(path, before);
     },
     "other"},
    {"ReplacedByAFileOfTheSameSizeAndTime",
     [](const std::string& path) {
         const timespec before = ModifiedTime(path);
         WriteNew(path + ".new", CatalogueText("other"));
         SetModifiedTime(path + ".new", before);
         std::filesystem::rename(path + ".new", path);
     },
     "other"},
    {"Lengthened", [](const std::string& path) { WriteNew(path, CatalogueText("other ones")); },
     "other ones"},
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

// A catalogue file describing its picture "first", read into a cache once it has settled.
class SettledCatalogue {
public:
    SettledCatalogue() : path(dir.File("pictures.xml")) {
        WriteNew(path, CatalogueText("first"));
        std::this_thread::sleep_for(2 * kSettle);
        first = Read();
    }

    const CatalogueContent* Read() { return cache.Parse(path, code, reason); }

    TempDir dir;
    std::string path;
    CatalogueFileCache cache{kSettle};
    int code = 0;
    std::string reason;
    const CatalogueContent* first = nullptr;
};

class CatalogueFileCacheChange : public testing::TestWithParam<Change> {};

TEST_P(CatalogueFileCacheChange, TheNextReadGoesToTheDisk) {
    SettledCatalogue catalogue;
    ASSERT_EQ(Description(catalogue.first), "first");
    ASSERT_TRUE(catalogue.cache.IsCurrent(catalogue.path));

    GetParam().apply(catalogue.path);
    std::this_thread::sleep_for(2 * kSettle);
    EXPECT_FALSE(catalogue.cache.IsCurrent(catalogue.path));
    EXPECT_EQ(Description(catalogue.Read()), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(Changes, CatalogueFileCacheChange, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueFileCache, KeepsWhatItReadWhileTheFileStaysAsItWas) {
    SettledCatalogue catalogue;
    EXPECT_TRUE(catalogue.cache.IsCurrent(catalogue.path));
    EXPECT_EQ(Description(catalogue.Read()), "first");
    EXPECT_TRUE(catalogue.cache.IsCurrent(catalogue.path));
}

TEST(CatalogueFileCache, AFileJustWrittenIsReadEveryTime) {
    TempDir dir;
    const std::string path = dir.File("pictures.xml");
    WriteNew(path, CatalogueText("first"));
    CatalogueFileCache cache(1h);
    int code = 0;
    std::string reason;
    EXPECT_EQ(Description(cache.Parse(path, code, reason)), "first");
    EXPECT_FALSE(cache.IsCurrent(path));
}

TEST(CatalogueFileCache, AFileGoneOrBrokenIsToldAndAGoodOneReadAgain) {
    SettledCatalogue catalogue;
    ASSERT_NE(catalogue.first, nullptr);

    std::filesystem::remove(catalogue.path);
    EXPECT_FALSE(catalogue.cache.IsCurrent(catalogue.path));
    EXPECT_EQ(catalogue.Read(), nullptr);
    EXPECT_EQ(catalogue.code, ENOENT);

    WriteNew(catalogue.path, "<Pictures><Picture>");
    EXPECT_EQ(catalogue.Read(), nullptr);
    EXPECT_EQ(catalogue.code, 0);
    EXPECT_FALSE(catalogue.reason.empty());

    WriteNew(catalogue.path, CatalogueText("again"));
    EXPECT_EQ(Description(catalogue.Read()), "again");
}

} // namespace
