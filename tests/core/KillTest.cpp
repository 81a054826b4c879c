// velcat killed (SIGKILL) at random moments of update, describe, rate, tag, rotate, rename,
// delete, restore and embed: whenever it dies, the catalogue file is the old one or the new one,
// whole; each picture holds its old or its new bytes under its old or its new name, or is whole in
// the Trash; every thumbnail on disk decodes whole. A rename and a restore pass through a catalogue
// of their own between the old one and the new, and whichever file they leave gives every
// picture in the directory its words under whichever name it has.
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/DirectoryScan.h"
#include "pictures/files/Trash.h"
#include "support/ChildProcess.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::uint8_t>>;
using Words = std::map<std::vector<std::uint8_t>, std::string>;

constexpr int kKillsPerCommand = 125;
// The kills' places in a run are the same every time, so a failure comes again.
constexpr unsigned kKillSeed = 1;
constexpr const char* kCatalogue = "pictures.xml";

// Every regular file below the directory, by its path relative to it.
Files Snapshot(const std::string& dir) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = fixtures::ReadFile(entry.path());
    return files;
}

std::set<std::string> PictureNames(const Files& files) {
    std::set<std::string> names;
    for (const auto& [path, bytes] : files)
        if (path.find('/') == std::string::npos && DirectoryScan::IsPictureName(path))
            names.insert(path);
    return names;
}

void CopyDirectory(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// Each picture's words as the directory's catalogue gives them, by the picture's bytes, so a
// picture is found under whichever name it has.
Words WordsByPicture(const std::string& dir) {
    RecordingPrompt quiet;
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    Words words;
    if (!document.LoadCatalogue(dir + "/" + kCatalogue))
        return words;
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        if (const CPicture* picture = document.GetPicture(slot))
            words[fixtures::ReadFile(picture->GetFullPath())] = picture->GetDescription();
    }
    return words;
}

struct Command {
    std::string name;
    // Brings a fresh directory to the state the command starts from.
    std::function<void(const std::string& dir)> prepare;
    std::function<std::vector<std::string>(const std::string& dir)> arguments;
    // Brings each copy of that state to where the command starts, when the state reaches
    // outside the directory (a picture in the Trash).
    std::function<void(const std::string& dir)> eachRun;
    // Whether the command moves pictures to or from the Trash.
    bool trashes = false;
    // A command whose catalogue file passes through states of its own between the old file and
    // the new one: whichever file it leaves gives every picture in the directory its words (its
    // new ones, or its old ones where it has no new ones).
    bool keepsWordsBetween = false;
};

void PrintTo(const Command& command, std::ostream* out) {
    *out << command.name;
}

void MakePictures(const std::string& dir) {
    fixtures::WriteJpeg(dir + "/beach.jpg", 320, 240);
    fixtures::WriteJpeg(dir + "/tower.jpg", 240, 320, fixtures::Subsampling::S422);
    fixtures::WriteJpeg(dir + "/night.JPG", 160, 96, fixtures::Subsampling::S444);
    fixtures::WriteJpeg(dir + "/gray.jpg", 128, 128, fixtures::Subsampling::Gray);
    fixtures::WriteSimpleGif(dir + "/anim.gif", 60, 40);
}

void MakeCatalogue(const std::string& dir) {
    MakePictures(dir);
    const auto done = ChildProcess::Run(VelcatCommand({"update", dir}));
    ASSERT_TRUE(done.Succeeded()) << done.Describe();
    const auto described =
        ChildProcess::Run(VelcatCommand({"describe", dir, "tower", "Old tower\nin the rain"}));
    ASSERT_TRUE(described.Succeeded()) << described.Describe();
}

// Descriptions for embed to write into a JPEG and a WebP and beside the GIF.
void MakeDescribedCatalogue(const std::string& dir) {
    fixtures::WriteFile(
        dir + "/harbour.webp",
        fixtures::EncodeWebP(fixtures::QuartersWithAlpha(160, 120), {fixtures::WebPKind::Lossy}));
    MakeCatalogue(dir);
    for (const auto& [name, text] : {std::pair{"beach", "A long day\nat the sea"},
                                     std::pair{"anim", "Flags \xE2\x80\x93 in the wind"},
                                     std::pair{"harbour", "Harbour \xE2\x80\x93 at dawn"}}) {
        const auto described = RunVelcat({"describe", dir, name, text});
        ASSERT_TRUE(described.Succeeded()) << described.Describe();
    }
}

// What a killed run may leave: for each file, one of the two states.
void ExpectOldOrNew(const Files& before, const Files& after, const std::string& dir,
                    const Command& command, const Words& wordsBefore, const Words& wordsAfter,
                    const std::string& context) {
    const bool trashes = command.trashes;
    const Files now = Snapshot(dir);
    SCOPED_TRACE(context);

    const auto catalogue = now.find(kCatalogue);
    if (catalogue == now.end()) {
        EXPECT_EQ(before.count(kCatalogue), 0u) << "the catalogue file is gone";
    } else {
        const bool isOld = before.count(kCatalogue) && before.at(kCatalogue) == catalogue->second;
        const bool isNew = after.count(kCatalogue) && after.at(kCatalogue) == catalogue->second;
        if (command.keepsWordsBetween) {
            Words expected;
            for (const std::string& name : PictureNames(now)) {
                const std::vector<std::uint8_t>& bytes = now.at(name);
                const auto found = wordsAfter.find(bytes);
                const auto old = wordsBefore.find(bytes);
                expected[bytes] = found != wordsAfter.end()  ? found->second
                                  : old != wordsBefore.end() ? old->second
                                                             : "(a picture of other bytes)";
            }
            EXPECT_EQ(WordsByPicture(dir), expected)
                << "a picture lost its words in:\n"
                << std::string(catalogue->second.begin(), catalogue->second.end());
        } else
            EXPECT_TRUE(isOld || isNew)
                << "pictures.xml is neither the old nor the new file:\n"
                << std::string(catalogue->second.begin(), catalogue->second.end());
    }

    const std::set<std::string> names = PictureNames(now);
    EXPECT_TRUE(names == PictureNames(before) || names == PictureNames(after))
        << "the directory holds other pictures than before or after";
    for (const std::string& name : names) {
        const std::vector<std::uint8_t>& bytes = now.at(name);
        const bool isOld = before.count(name) && before.at(name) == bytes;
        const bool isNew = after.count(name) && after.at(name) == bytes;
        EXPECT_TRUE(isOld || isNew) << name << " is neither its old nor its new picture";
    }
    // A picture that left the directory for the Trash is whole there.
    std::set<std::string> gone = PictureNames(before);
    gone.merge(PictureNames(after));
    for (const std::string& name : gone) {
        if (!trashes || names.count(name))
            continue;
        const std::optional<TrashEntry> entry = Trash::FindNewest(dir + "/" + name);
        const std::vector<std::uint8_t> bytes =
            entry ? fixtures::ReadFile(entry->trashedFile) : std::vector<std::uint8_t>();
        const bool isOld = before.count(name) && before.at(name) == bytes;
        const bool isNew = after.count(name) && after.at(name) == bytes;
        EXPECT_TRUE(isOld || isNew) << name << " is neither in the directory nor in the Trash";
    }

    for (const auto& [path, bytes] : now) {
        if (path.rfind("THUMB", 0) != 0 || !path.ends_with(".jpg"))
            continue;
        EXPECT_TRUE(decodecheck::DecodeJpegWhole(bytes)) << path << " does not decode whole";
    }
}

class KillTest : public testing::TestWithParam<Command> {};

TEST_P(KillTest, LeavesEveryFileOldOrNew) {
    const Command& command = GetParam();
    TempDir temp;
    const std::string start = temp.File("start");
    const std::string work = temp.File("work");
    fs::create_directory(start);
    command.prepare(start);
    if (HasFatalFailure())
        return;
    const auto reset = [&] {
        CopyDirectory(start, work);
        if (command.eachRun)
            command.eachRun(work);
    };
    reset();
    const Files before = Snapshot(work);
    const auto words = WordsByPicture(work);

    // Whole runs give the new state and how long the command takes (the middle of three, as the
    // first run may be slow to start).
    std::vector<std::chrono::steady_clock::duration> durations;
    for (int run = 0; run < 3; ++run) {
        reset();
        const auto began = std::chrono::steady_clock::now();
        const auto whole = ChildProcess::Run(VelcatCommand(command.arguments(work)));
        durations.push_back(std::chrono::steady_clock::now() - began);
        ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
    }
    std::sort(durations.begin(), durations.end());
    const Files after = Snapshot(work);
    const Words wordsAfter = WordsByPicture(work);
    ASSERT_NE(before, after) << "the command changed nothing";

    // Kills spread over the whole run, at the same fractions of it every time. A run that ends
    // before its kill lands (a loaded machine, the sanitizer) proves nothing about being killed:
    // that kill comes again at half the delay, down to none, so every kill lands however long
    // the runs take.
    std::mt19937 random(kKillSeed);
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(durations[1]);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (int kill = 0; kill < kKillsPerCommand && !HasFailure(); ++kill) {
        auto delay = std::chrono::microseconds(
            static_cast<long>(fraction(random) * static_cast<double>(longest.count())));
        for (;;) {
            reset();
            ChildProcess::Limits limits;
            limits.killAfter = delay;
            const auto result = ChildProcess::Run(VelcatCommand(command.arguments(work)), limits);
            ExpectOldOrNew(before, after, work, command, words, wordsAfter,
                           command.name + " killed after " + std::to_string(delay.count()) + " us");
            if (!result.exited || delay.count() == 0 || HasFailure())
                break;
            delay /= 2;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Velcat, KillTest,
    testing::Values(
        Command{"update",
                MakePictures,
                [](const std::string& dir) {
                    return std::vector<std::string>{"update", dir};
                },
                {},
                false},
        Command{"describe",
                MakeCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"describe", dir, "beach",
                                                    "A long day\nat the sea & <sun>"};
                },
                {},
                false},
        Command{"rate",
                MakeCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"rate", dir + "/beach.jpg", "4"};
                },
                {},
                false},
        Command{"tag",
                MakeCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"tag", dir + "/tower.jpg", "+Places|Italy|Pisa",
                                                    "+tower"};
                },
                {},
                false},
        Command{"rotate",
                MakeCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"rotate", dir + "/tower.jpg", "90"};
                },
                {},
                false},
        Command{"rename",
                MakeCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"rename", dir + "/tower.jpg", "old tower"};
                },
                {},
                false,
                true},
        Command{"delete",
                MakeCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"delete", dir + "/tower.jpg"};
                },
                {},
                true},
        Command{"restore", MakeCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"restore", dir + "/tower.jpg"};
                },
                [](const std::string& dir) {
                    const auto deleted =
                        ChildProcess::Run(VelcatCommand({"delete", dir + "/tower.jpg"}));
                    EXPECT_TRUE(deleted.Succeeded()) << deleted.Describe();
                },
                true, true},
        Command{"embed",
                MakeDescribedCatalogue,
                [](const std::string& dir) {
                    return std::vector<std::string>{"embed", dir};
                },
                {},
                false}),
    RowName);

} // namespace
