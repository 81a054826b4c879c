/*
 * Saves a large catalogue once for its reference size, then twelve times forks a child that saves
 * it over and over and kills it after a random delay. After each kill the file must parse, have
 * the reference size and list all 2000 pictures.
 */
#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A save killed at any moment must leave the previous pictures.xml whole: the file is written
// beside the old one and renamed over it.
TEST(CatalogueSave, KilledSaveLeavesAWholeFile) {
    TempDir dir;
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.SetName("big");
    const std::string description(2000, 'd');
    for (int i = 0; i < 2000; ++i) {
        doc.AddPicture(std::make_unique<CPicture>(dir.File("p" + std::to_string(i) + ".jpg"),
                                                  description, CPicture::Thumbnails::Defer));
    }
    const std::string path = dir.File("pictures.xml");
    debuglog::SetSink([](std::string_view) {});
    ASSERT_EQ(doc.SaveCatalogue(path), 0);
    const auto size = fixtures::ReadFile(path).size();
    // 2000 descriptions of 2000 characters make 4,000,000 bytes before any markup, so a save lasts
    // long enough to be hit midway.
    ASSERT_GT(size, 4'000'000u);

    // The fixed seed repeats the same delays, 0 to 60 ms in microseconds, on each run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(0, 60'000);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run the parent's checks or remove the
            // shared directory.
            for (;;)
                doc.SaveCatalogue(path);
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_file(path.c_str())) << "round " << round;
        EXPECT_EQ(fixtures::ReadFile(path).size(), size);
        EXPECT_EQ(std::distance(parsed.child("Pictures").children("Picture").begin(),
                                parsed.child("Pictures").children("Picture").end()),
                  2000);
    }
    debuglog::SetSink({});
}

} // namespace
