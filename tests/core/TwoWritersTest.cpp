// Two programs changing one catalogue at once, round after round, with real velcat processes:
// each value a writer reported as saved is on disk afterwards, every thumbnail belongs to a
// picture, and both of two turns of one picture are in its pixels. Without the catalogue lock
// and the merge on saving, describe against describe lost a description in most rounds, a
// rename against describe or update lost the renamed picture's words or left orphan
// thumbnails, one of two turns was lost, and a document kept open overwrote what velcat had
// saved meanwhile.
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/storage/CatalogueReader.h"
#include "pictures/imaging/Image.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 8;
#else
constexpr int kRounds = 40;
#endif

// Both at once, each from its own thread.
std::pair<ChildProcess::Result, ChildProcess::Result>
RunAtOnce(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    ChildProcess::Result firstResult;
    std::thread other([&] { firstResult = ChildProcess::Run(first); });
    ChildProcess::Result secondResult = ChildProcess::Run(second);
    other.join();
    return {firstResult, secondResult};
}

// ImageName to description, for the entries of pictures.xml whose files exist.
std::map<std::string, std::string> Descriptions(const std::string& dir) {
    int code = 0;
    std::string reason;
    const auto content = CatalogueReader::Parse(dir + "/pictures.xml", code, reason);
    EXPECT_TRUE(content) << reason;
    std::map<std::string, std::string> found;
    if (content) {
        for (const CatalogueEntry& entry : content->pictures)
            if (fs::exists(dir + "/" + entry.imageName))
                found[entry.imageName] = entry.description;
    }
    return found;
}

// What pictures.xml says of the picture; "(none)" when it has no entry for it.
std::string DescriptionOf(const std::string& dir, const std::string& imageName) {
    const auto descriptions = Descriptions(dir);
    const auto found = descriptions.find(imageName);
    return found == descriptions.end() ? "(none)" : found->second;
}

// Thumbnails without a picture of their name, and pictures without their two thumbnails.
int ThumbnailFaults(const std::string& dir) {
    std::set<std::string> baseNames;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (DirectoryScan::IsPictureName(name))
            baseNames.insert(name.substr(0, name.find_last_of('.')));
    }
    int faults = 0;
    for (const std::string kind : {"THUMB100", "THUMB400"}) {
        std::set<std::string> thumbnails;
        for (const auto& entry : fs::directory_iterator(dir + "/" + kind))
            thumbnails.insert(entry.path().filename().string());
        for (const std::string& thumbnail : thumbnails) {
            const std::string suffix = "_" + kind + ".jpg";
            if (!thumbnail.ends_with(suffix) ||
                !baseNames.contains(thumbnail.substr(0, thumbnail.size() - suffix.size()))) {
                ADD_FAILURE() << "orphan thumbnail " << kind << "/" << thumbnail;
                ++faults;
            }
        }
        for (const std::string& baseName : baseNames) {
            if (!thumbnails.contains(baseName + "_" + kind + ".jpg")) {
                ADD_FAILURE() << baseName << " has no " << kind << " thumbnail";
                ++faults;
            }
        }
    }
    return faults;
}

// A writer that did not finish is a fault of its own: it must wait, not give up.
int Unfinished(const ChildProcess::Result& result, const std::string& what) {
    if (result.Succeeded())
        return 0;
    ADD_FAILURE() << what << ": " << result.Describe();
    return 1;
}

void Catalogue(const std::string& dir) {
    fixtures::WriteJpeg(dir + "/a.jpg", 64, 32);
    fixtures::WriteJpeg(dir + "/b.jpg", 48, 32);
    const auto updated = RunVelcat({"update", dir});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();
    const auto described = RunVelcat({"describe", dir, "a", "words of a"});
    ASSERT_TRUE(described.Succeeded()) << described.Describe();
}

// a, then a1, a2 and so on: the name the picture has before round r.
std::string NameBefore(int round) {
    return round == 0 ? "a" : "a" + std::to_string(round);
}

// A rename of a against another writer: the renamed picture keeps its words, and the other
// writer's work is kept too (it returns its own lost values).
int RenameAgainst(const std::string& dir,
                  const std::function<std::vector<std::string>(int round)>& other,
                  const std::function<int(int round, const ChildProcess::Result&)>& otherLost) {
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string from = NameBefore(round);
        const std::string to = NameBefore(round + 1);
        const auto [renamed, second] = RunAtOnce(
            VelcatCommand({"rename", dir + "/" + from + ".jpg", to}), VelcatCommand(other(round)));
        lost += Unfinished(renamed, "rename") + Unfinished(second, "the other writer");
        if (DescriptionOf(dir, to + ".jpg") != "words of a") {
            ADD_FAILURE() << "round " << round << ": the words of " << to << ".jpg are lost";
            ++lost;
        }
        lost += otherLost(round, second) + ThumbnailFaults(dir);
    }
    return lost;
}

struct Writers {
    std::string name;
    // Runs the rounds in the catalogued directory; returns the values lost.
    std::function<int(const std::string& dir)> run;
};

void PrintTo(const Writers& writers, std::ostream* out) {
    *out << writers.name;
}

int DescribeAndDescribe(const std::string& dir) {
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string a = "a in round " + std::to_string(round);
        const std::string b = "b in round " + std::to_string(round);
        const auto [first, second] = RunAtOnce(VelcatCommand({"describe", dir, "a", a}),
                                               VelcatCommand({"describe", dir, "b", b}));
        lost += Unfinished(first, "describe a") + Unfinished(second, "describe b");
        lost += DescriptionOf(dir, "a.jpg") != a;
        lost += DescriptionOf(dir, "b.jpg") != b;
    }
    return lost;
}

int RenameAndDescribe(const std::string& dir) {
    const auto words = [](int round) { return "b in round " + std::to_string(round); };
    return RenameAgainst(
        dir,
        [&](int round) {
            return std::vector<std::string>{"describe", dir, "b", words(round)};
        },
        [&](int round, const ChildProcess::Result&) {
            return DescriptionOf(dir, "b.jpg") != words(round) ? 1 : 0;
        });
}

int RenameAndUpdate(const std::string& dir) {
    return RenameAgainst(
        dir,
        [&](int) {
            return std::vector<std::string>{"update", dir};
        },
        [&](int, const ChildProcess::Result&) {
            return DescriptionOf(dir, "b.jpg") != "" ? 1 : 0;
        });
}

// Two quarter turns make a half turn: a.jpg is 64 x 32 again after each round, and so is its
// thumbnail's shape.
int TurnAndTurn(const std::string& dir) {
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto [first, second] = RunAtOnce(VelcatCommand({"rotate", dir + "/a.jpg", "90"}),
                                               VelcatCommand({"rotate", dir + "/a.jpg", "90"}));
        lost += Unfinished(first, "first turn") + Unfinished(second, "second turn");
        const auto image = Image::FromFile(dir + "/a.jpg");
        const auto thumbnail = Image::FromFile(dir + "/THUMB100/a_THUMB100.jpg");
        if (image->GetWidth() != 64 || image->GetHeight() != 32 || thumbnail->GetHeight() != 50) {
            ADD_FAILURE() << "round " << round << ": a turn is lost (" << image->GetWidth() << " x "
                          << image->GetHeight() << ", thumbnail height " << thumbnail->GetHeight()
                          << ")";
            ++lost;
        }
    }
    return lost;
}

// A document kept open across all the rounds, as the interface keeps a catalogue for hours: it
// changes a and saves over what velcat saved of b meanwhile (in even rounds velcat is done
// before the save begins, in odd ones they run at once).
int DocumentSaveOverVelcat(const std::string& dir) {
    RecordingPrompt prompt;
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    document.OnOpenDocument(dir + "/pictures.xml");
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string a = "a in round " + std::to_string(round);
        const std::string b = "b in round " + std::to_string(round);
        document.FindPicture("a")->SetDescription(a);
        document.SetModifiedFlag(true);
        ChildProcess::Result velcat;
        std::thread other([&] { velcat = RunVelcat({"describe", dir, "b", b}); });
        if (round % 2 == 0)
            other.join();
        const bool saved = document.DoSave(document.GetPathName());
        if (other.joinable())
            other.join();
        lost += Unfinished(velcat, "velcat describe") + (saved ? 0 : 1);
        lost += DescriptionOf(dir, "a.jpg") != a;
        lost += DescriptionOf(dir, "b.jpg") != b;
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
    return lost;
}

class TwoWriters : public testing::TestWithParam<Writers> {};

TEST_P(TwoWriters, LoseNothing) {
    TempDir dir;
    Catalogue(dir.Path());
    if (HasFatalFailure())
        return;
    EXPECT_EQ(GetParam().run(dir.Path()), 0) << "values lost in " << kRounds << " rounds";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TwoWriters,
                         testing::Values(Writers{"DescribeAndDescribe", DescribeAndDescribe},
                                         Writers{"RenameAndDescribe", RenameAndDescribe},
                                         Writers{"RenameAndUpdate", RenameAndUpdate},
                                         Writers{"TurnAndTurn", TurnAndTurn},
                                         Writers{"DocumentSaveOverVelcat", DocumentSaveOverVelcat}),
                         [](const testing::TestParamInfo<Writers>& info) {
                             return info.param.name;
                         });

} // namespace
