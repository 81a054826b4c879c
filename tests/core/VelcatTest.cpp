/*
 * Runs the velcat program as a separate process and checks its exit status, what it prints and the
 * files it leaves behind. Most tests go through a helper that builds a shell command and keeps
 * standard output and standard error apart; the test of relative names instead sets a working
 * directory through RunVelcat. Commands share nothing but the disk, so within a test their order
 * matters: what one writes to pictures.xml or the thumbnail directories is what the next one
 * reads. Tests work in temporary directories of their own, and mostly keep the captured error text
 * in a second one, away from the pictures.
 */
#include "VelcatProcess.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// The status stays -1 unless the process ended normally, so a crash cannot be mistaken for an exit
// code, which is never negative.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps the argument in single quotes, between which the shell takes everything literally except
// the quote itself. That one is written by closing, escaping and reopening: it's becomes
// 'it'\''s'. An empty argument becomes '' and still counts as an argument.
std::string Quote(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Each call replaces stderr.txt in the scratch directory, so the result holds the errors of that
// one run. The same directory must not serve two runs at once.
Result Velcat(const TempDir& scratch, const std::vector<std::string>& arguments) {
    std::string command = Quote(VELCAT_PATH);
    for (const auto& argument : arguments)
        command += " " + Quote(argument);
    // popen offers a single pipe, which carries standard output; standard error goes through a
    // file to stay separate.
    const std::string errPath = scratch.File("stderr.txt");
    // The redirection stands outside the quotes, or the shell would hand it to velcat as an
    // argument.
    command += " 2>" + Quote(errPath);
    Result result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // Reads to the end before closing. Closing the pipe early could kill a velcat that is still
    // writing, and waiting without reading could block it once the pipe is full.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not the exit code itself: on Linux an exit code of 2 arrives as
    // 512 and has to be unpacked.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose has waited for the command, so the text is complete.
    result.err = fixtures::ReadText(errPath);
    return result;
}

// A directory of pictures: small real JPEGs and a GIF.
struct Pictures {
    // The directory must be made before the pictures are written into it. The names are chosen for
    // sorting and matching: one begins with an underscore, and one has a capital letter and an
    // upper-case extension.
    Pictures() {
        ::mkdir(dir.File("album").c_str(), 0777);
        fixtures::WriteJpeg(File("beach.jpg"), 64, 48);
        fixtures::WriteJpeg(File("Cliffs.JPG"), 48, 64);
        fixtures::WriteJpeg(File("_first.jpg"), 32, 32);
        fixtures::WriteSimpleGif(File("anim.gif"), 40, 30);
    }
    std::string Album() const { return dir.File("album"); }
    // Also used for names below the album, such as "THUMB100/beach_THUMB100.jpg", and for files
    // that do not exist yet.
    std::string File(const std::string& name) const { return dir.File("album/" + name); }
    TempDir dir;
};

TEST(Velcat, HelpUsageAndUnknownCommands) {
    TempDir scratch;
    const Result help = Velcat(scratch, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"update", "list", "describe", "props", "rename", "delete",
                                "restore", "rotate", "flip", "demo"})
        EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    EXPECT_NE(help.out.find("e.g. velcat"), std::string::npos);
    // Status 2 stands for a command line that makes no sense: no command, an unknown one, a
    // missing path, props with nothing to set, or an angle that is not offered.
    EXPECT_EQ(Velcat(scratch, {}).status, 2);
    EXPECT_EQ(Velcat(scratch, {"frobnicate"}).status, 2);
    EXPECT_EQ(Velcat(scratch, {"update"}).status, 2);
    EXPECT_EQ(Velcat(scratch, {"props", scratch.Path()}).status, 2);
    // x.jpg does not exist either, so a 2 rather than a 1 shows that the angle is checked before
    // the file is looked for.
    EXPECT_EQ(Velcat(scratch, {"rotate", "x.jpg", "45"}).status, 2);
    // The command line is sound but the folder is missing, which gives 1.
    const Result missing = Velcat(scratch, {"list", scratch.File("nowhere")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(
        missing.err.find("velcat: The folder " + scratch.File("nowhere") + " does not exist.\n"),
        std::string::npos)
        << missing.err;
    // A path that exists but is a plain file gets a different message from one that does not
    // exist.
    fixtures::WriteFile(scratch.File("file"), std::string("x"));
    EXPECT_NE(Velcat(scratch, {"list", scratch.File("file")}).err.find("velcat: Not a directory: "),
              std::string::npos);
}

TEST(Velcat, UpdateThenListRoundTripsEveryDescription) {
    Pictures p;
    TempDir scratch;
    const Result quiet = Velcat(scratch, {"update", p.Album()});
    ASSERT_EQ(quiet.status, 0);
    // Diagnostics only when asked for.
    EXPECT_EQ(quiet.err.find("DOM saved to:"), std::string::npos) << quiet.err;
    // The same update with -v reports on standard error where it saved; standard output must stay
    // empty so that it can be piped.
    const Result saved = Velcat(scratch, {"-v", "update", p.Album()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.err.find("DOM saved to: " + p.File("pictures.xml")), std::string::npos);
    EXPECT_TRUE(saved.out.empty());

    // Holds what each format has to escape: a tab, a backslash and a line break for the plain
    // list, double quotes for JSON, & and < for the XML file, and two UTF-8 bytes that must pass
    // through untouched.
    const std::string tricky = "tab\there \\ back\r\nline \"q\" & <x> caf\xC3\xA9";
    EXPECT_EQ(Velcat(scratch, {"describe", p.Album(), "beach", tricky}).status, 0);
    EXPECT_EQ(Velcat(scratch, {"describe", p.Album(), "anim", "moving"}).status, 0);
    EXPECT_EQ(
        Velcat(scratch, {"props", p.Album(), "--name", "Summer", "--description", "Coast"}).status,
        0);
    // Updating again after the descriptions were written must keep them, along with the
    // catalogue's own name and description.
    EXPECT_EQ(Velcat(scratch, {"update", p.Album()}).status, 0);

    const Result lines = Velcat(scratch, {"list", p.Album()});
    EXPECT_EQ(lines.status, 0);
    // The order disregards case: by bytes, Cliffs.JPG (C is 67) would come before _first.jpg
    // (underscore is 95). Tab, backslash and line break are written as escapes, so that every
    // picture stays on one line with a single tab as separator. Quotes, & and < need no escape
    // here.
    EXPECT_EQ(lines.out, "_first.jpg\t\n"
                         "anim.gif\tmoving\n"
                         "beach.jpg\ttab\\there \\\\ back\\r\\nline \"q\" & <x> caf\xC3\xA9\n"
                         "Cliffs.JPG\t\n");

    const Result json = Velcat(scratch, {"list", "--json", p.Album()});
    EXPECT_EQ(json.status, 0);
    // The catalogue's own name and description come from props, and its first picture is the same
    // as in the plain list.
    EXPECT_NE(json.out.find("{\"name\":\"Summer\",\"description\":\"Coast\",\"pictures\":[{"
                            "\"fileName\":\"_first\""),
              std::string::npos)
        << json.out;
    // JSON escapes the double quotes too. The thumbnail paths are kept with a backslash as
    // separator: four in this source are two in the output and one in the value.
    EXPECT_NE(json.out.find("{\"fileName\":\"beach\",\"imageName\":\"beach.jpg\",\"description\":"
                            "\"tab\\there \\\\ back\\r\\nline \\\"q\\\" & <x> caf\xC3\xA9\","
                            "\"thumb100\":\"THUMB100\\\\beach_THUMB100.jpg\",\"thumb400\":"
                            "\"THUMB400\\\\beach_THUMB400.jpg\",\"format\":\"jpeg\",\"rating\":0,"
                            "\"label\":null,\"keywords\":[]}"),
              std::string::npos)
        << json.out;
    // Sorting disregards case but naming a picture does not, so BEACH is not found.
    EXPECT_EQ(Velcat(scratch, {"describe", p.Album(), "BEACH", "x"}).status, 1);
}

TEST(Velcat, ListJsonGivesEachPicturesFormatFromItsContent) {
    TempDir scratch;
    TempDir dir;
    // A PNG under a JPEG's extension: going by the name would give "jpeg", and the expected "png"
    // would be missing.
    fixtures::WriteFile(dir.File("b.jpeg"), fixtures::EncodePng(fixtures::QuartersWithAlpha(8, 8)));
    fixtures::WriteSimpleGif(dir.File("c.GIF"), 8, 8);
    // Has a picture's extension but no picture inside. It is still listed, with null as its
    // format.
    fixtures::WriteFile(dir.File("d.heic"), std::string("no picture"));
    fixtures::WriteFile(dir.File("e.webp"),
                        fixtures::EncodeWebP(fixtures::QuartersWithAlpha(8, 8)));
    fixtures::WriteFile(dir.File("f.HIF"), fixtures::EncodeHeif(fixtures::QuartersWithAlpha(8, 8)));
    // Made by the same encoder as f.HIF, but with AV1 inside, which is what has to turn "heif"
    // into "avif".
    fixtures::WriteFile(dir.File("g.avif"), fixtures::EncodeHeif(fixtures::QuartersWithAlpha(8, 8),
                                                                 {fixtures::HeifCodec::Av1}));
    fixtures::WriteFile(dir.File("h.jxl"),
                        fixtures::EncodeJxl({fixtures::QuartersWithAlpha(8, 8)}));
    const Result json = Velcat(scratch, {"list", "--json", dir.Path()});
    EXPECT_EQ(json.status, 0);
    // The checks look for each text anywhere in the output. That is enough, since each expected
    // format can come from just one of the files.
    for (const char* expected :
         {"\"imageName\":\"b.jpeg\"", "\"format\":\"png\",", "\"format\":\"gif\",",
          "\"format\":null,", "\"format\":\"webp\",", "\"format\":\"heif\",",
          "\"format\":\"avif\",", "\"format\":\"jxl\","})
        EXPECT_NE(json.out.find(expected), std::string::npos) << expected << "\n" << json.out;
}

// The names of the libraries the dynamic linker loaded while velcat ran with the arguments.
std::string LoadedLibraries(const TempDir& scratch, const std::vector<std::string>& arguments) {
    // The dynamic linker adds a dot and the process number to this name, giving for example
    // loaded.4711.
    const std::string log = scratch.File("loaded");
    ::setenv("LD_DEBUG", "files", 1);
    ::setenv("LD_DEBUG_OUTPUT", log.c_str(), 1);
    // The variables must be set before the shell starts, because velcat inherits them through it,
    // and are removed afterwards so that later runs are not traced. The shell may leave a log of
    // its own.
    const Result result = Velcat(scratch, arguments);
    ::unsetenv("LD_DEBUG");
    ::unsetenv("LD_DEBUG_OUTPUT");
    EXPECT_EQ(result.status, 0) << result.err;
    std::string loaded;
    for (const auto& [name, bytes] : fixtures::FilesUnder(scratch.Path())) {
        // True for names that begin with "loaded.", which leaves out stderr.txt. The logs of all
        // processes are joined, so use a fresh scratch directory for every run that is compared.
        if (name.rfind("loaded.", 0) == 0)
            loaded.append(bytes.begin(), bytes.end());
    }
    return loaded;
}

TEST(Velcat, OpensTheHeifAndJpegXlDecodersAndGioOnlyWhenNeeded) {
    TempDir jpegs;
    fixtures::WriteJpeg(jpegs.File("a.jpg"), 64, 48);
    {
        // A scratch directory for this run alone: the logs remain there, and the second run below
        // would otherwise read these as well.
        TempDir scratch;
        const std::string loaded = LoadedLibraries(scratch, {"update", jpegs.Path()});
        // Proves that the trace works at all. With an empty log the three checks for absent
        // libraries would pass without meaning anything.
        EXPECT_NE(loaded.find("libjpeg"), std::string::npos) << loaded;
        EXPECT_EQ(loaded.find("libheif"), std::string::npos);
        EXPECT_EQ(loaded.find("libjxl"), std::string::npos);
        EXPECT_EQ(loaded.find("libgio"), std::string::npos) << "only the Trash needs GIO";
    }
    // One picture for each of the two decoders, so both must be loaded in this run.
    TempDir others;
    fixtures::WriteFile(others.File("f.heic"),
                        fixtures::EncodeHeif(fixtures::QuartersWithAlpha(8, 8)));
    fixtures::WriteFile(others.File("h.jxl"),
                        fixtures::EncodeJxl({fixtures::QuartersWithAlpha(8, 8)}));
    TempDir scratch;
    const std::string loaded = LoadedLibraries(scratch, {"update", others.Path()});
    EXPECT_NE(loaded.find("libheif"), std::string::npos);
    EXPECT_NE(loaded.find("libjxl"), std::string::npos);
    // The libraries must not only be loaded but used: the thumbnails are JPEGs made from the
    // decoded HEIF and JPEG XL pictures.
    for (const char* thumbnail : {"THUMB100/f_THUMB100.jpg", "THUMB400/f_THUMB400.jpg",
                                  "THUMB100/h_THUMB100.jpg", "THUMB400/h_THUMB400.jpg"})
        EXPECT_TRUE(fixtures::Exists(others.File(thumbnail))) << thumbnail;
}

TEST(Velcat, RenameAndDeleteKeepTheCatalogueInStep) {
    Pictures p;
    TempDir scratch;
    // No update has run yet, so describe has to start the catalogue itself.
    ASSERT_EQ(Velcat(scratch, {"describe", p.Album(), "beach", "sand"}).status, 0);
    // The thumbnails travel with the picture; make sure there are some to move.
    for (const char* kind : {"THUMB100", "THUMB400"}) {
        ::mkdir(p.File(kind).c_str(), 0777);
        // One letter is enough as content, since rename and delete are judged here by file names
        // alone. The pattern gives THUMB100/beach_THUMB100.jpg, for instance.
        for (const char* name : {"beach", "anim"})
            fixtures::WriteFile(p.File(std::string(kind) + "/" + name + "_" + kind + ".jpg"),
                                std::string("t"));
    }
    // The new name is given without an extension; the picture keeps its own, so beach.jpg becomes
    // Shore.jpg.
    const Result renamed = Velcat(scratch, {"rename", p.File("beach.jpg"), "Shore"});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_TRUE(fixtures::Exists(p.File("Shore.jpg")));
    EXPECT_TRUE(fixtures::Exists(p.File("THUMB100/Shore_THUMB100.jpg")));
    // The description was stored under beach and must follow the picture to its new name.
    EXPECT_NE(Velcat(scratch, {"list", p.Album()}).out.find("Shore.jpg\tsand\n"),
              std::string::npos);

    EXPECT_EQ(Velcat(scratch, {"delete", p.File("anim.gif")}).status, 0);
    EXPECT_FALSE(fixtures::Exists(p.File("anim.gif")));
    EXPECT_FALSE(fixtures::Exists(p.File("THUMB400/anim_THUMB400.jpg")));
    // Looks for the bare name anywhere in the file, so a leftover thumbnail path would be caught
    // as well as the entry.
    EXPECT_EQ(fixtures::ReadText(p.File("pictures.xml")).find("anim"), std::string::npos);

    EXPECT_EQ(Velcat(scratch, {"delete", p.File("nothing.jpg")}).status, 1);
    // _first.jpg is already there, and a rename must not replace it.
    const Result clash = Velcat(scratch, {"rename", p.File("Shore.jpg"), "_first"});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("File exists already."), std::string::npos);
}

// A damaged pictures.xml is never saved over; each command says what it did do: describe
// nothing, update the thumbnails it made while reading the folder.
TEST(Velcat, ADamagedCatalogueIsKeptAndTheMessageSaysWhatWasDone) {
    Pictures p;
    TempDir scratch;
    // Breaks off with two elements open, so it cannot be parsed.
    const std::string damaged = "<?xml version=\"1.0\"?><Pictures><Document>";
    fixtures::WriteFile(p.File("pictures.xml"), damaged);
    const Result described = Velcat(scratch, {"describe", p.Album(), "beach", "sand"});
    EXPECT_EQ(described.status, 1);
    EXPECT_NE(described.err.find("velcat: Nothing was changed: the catalogue file " +
                                 p.File("pictures.xml") + " could not be read"),
              std::string::npos)
        << described.err;
    // describe gives up before making anything, so no thumbnail directory appears. This has to be
    // checked before update runs, since update makes one.
    EXPECT_FALSE(fixtures::Exists(p.File("THUMB100")));

    const Result updated = Velcat(scratch, {"update", p.Album()});
    EXPECT_EQ(updated.status, 1);
    // The message must admit the work already done: thumbnails are made while the folder is read,
    // before the catalogue turns out to be unreadable.
    EXPECT_NE(updated.err.find("velcat: The thumbnails were brought up to date, but nothing else "
                               "was changed: the catalogue file " +
                               p.File("pictures.xml") + " could not be read"),
              std::string::npos)
        << updated.err;
    EXPECT_TRUE(fixtures::Exists(p.File("THUMB100/beach_THUMB100.jpg")));
    // Compared after both commands, so neither may have replaced the damaged text.
    EXPECT_EQ(fixtures::ReadText(p.File("pictures.xml")), damaged);
}

// A picture never catalogued has no thumbnails to move: renaming it is no failure.
TEST(Velcat, RenameOfAPictureWithoutThumbnailsSucceedsInSilence) {
    Pictures p;
    TempDir scratch;
    const Result renamed = Velcat(scratch, {"rename", p.File("beach.jpg"), "Shore"});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    // Compared whole, so even a mere warning about absent thumbnails fails the test.
    EXPECT_EQ(renamed.err, "");
    EXPECT_TRUE(fixtures::Exists(p.File("Shore.jpg")));
    EXPECT_FALSE(fixtures::Exists(p.File("beach.jpg")));
}

// velcat's own options stand before the command, each command's own after its name, and "--"
// ends them: a name that looks like an option is still a name.
TEST(Velcat, OptionsStandWhereTheyBelongAndDoubleDashEndsThem) {
    Pictures p;
    TempDir scratch;
    // These names look like options only when given without a path in front, which is why the
    // commands below run inside the album.
    fixtures::WriteJpeg(p.File("--jobs.jpg"), 32, 32);
    ::mkdir(p.File("--json").c_str(), 0777);
    fixtures::WriteJpeg(p.File("--json/inside.jpg"), 32, 32);
    // Runs velcat with the album as working directory, so that "." means the album and a name can
    // begin with dashes.
    const auto inAlbum = [&](const std::vector<std::string>& arguments) {
        ChildProcess::Limits limits;
        limits.workingDirectory = p.Album();
        return RunVelcat(arguments, limits);
    };
    ASSERT_EQ(Velcat(scratch, {"update", p.Album()}).status, 0);
    // --jobs is an option of velcat itself, but after the command's name it no longer counts as
    // one, so this is read as a file name.
    const auto renamed = inAlbum({"rename", "--jobs.jpg", "jobs"});
    EXPECT_TRUE(renamed.Succeeded()) << renamed.Describe();
    EXPECT_TRUE(fixtures::Exists(p.File("jobs.jpg")));
    // The first --jobs stands before the command and is taken as an option with the value 2. The
    // --json at the end is the description, since describe has no such option.
    EXPECT_EQ(inAlbum({"--jobs", "2", "describe", ".", "jobs", "--json"}).exitCode, 0);
    EXPECT_NE(inAlbum({"list", "."}).output.find("jobs.jpg\t--json\n"), std::string::npos);
    // After "--" the word is a path, so the directory called --json is listed, in plain form.
    const auto listed = inAlbum({"list", "--", "--json"});
    EXPECT_EQ(listed.output, "inside.jpg\t\n") << listed.Describe();
    // The first --json is the option and the second the directory. Searching backwards from
    // position 0 succeeds only if the output begins with the text.
    EXPECT_EQ(inAlbum({"list", "--json", "--", "--json"}).output.rfind("{\"name\":", 0), 0u);
    EXPECT_EQ(inAlbum({"list", ".", "--json"}).output.rfind("{\"name\":", 0), 0u);
    // This "--" ends velcat's own options and no more: after the command's name, --json is an
    // option again.
    EXPECT_EQ(inAlbum({"--", "list", "--json", "."}).output.rfind("{\"name\":", 0), 0u);
    // An option that needs a value but has none is a usage error.
    EXPECT_EQ(inAlbum({"props", ".", "--name"}).exitCode, 2);
    EXPECT_EQ(inAlbum({"props", "--name=Summer", "."}).exitCode, 0);
    // The reverse of the working case above: after the command, velcat's own --jobs is refused.
    EXPECT_EQ(inAlbum({"list", ".", "--jobs", "2"}).exitCode, 2);
    EXPECT_EQ(inAlbum({"--unknown", "list", "."}).exitCode, 2);
}

TEST(Velcat, EmptyBaseNameIsRefusedAndDeleteWithoutThumbnailsIsQuiet) {
    Pictures p;
    TempDir scratch;
    // An empty base name would leave nothing but the extension, and the message quotes that
    // result, ".jpg". The argument is present though empty, so this fails with 1 and not as a
    // usage error.
    const Result empty = Velcat(scratch, {"rename", p.File("beach.jpg"), ""});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("Could not rename file '" + p.File("beach.jpg") + "' to '" +
                             p.File(".jpg") + "'\n\nFile name contains invalid characters."),
              std::string::npos)
        << empty.err;
    EXPECT_TRUE(fixtures::Exists(p.File("beach.jpg")));
    EXPECT_FALSE(fixtures::Exists(p.File(".jpg")));

    // No update ever ran here, so there are no thumbnails to delete.
    const Result deleted = Velcat(scratch, {"delete", p.File("beach.jpg")});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    // Only a failure message is ruled out here, while the permanent delete below must print
    // nothing at all to standard error.
    EXPECT_EQ(deleted.err.find("Could not"), std::string::npos) << deleted.err;
    EXPECT_FALSE(fixtures::Exists(p.File("beach.jpg")));
    const Result removed = Velcat(scratch, {"delete", "--permanent", p.File("Cliffs.JPG")});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.err, "");
    EXPECT_FALSE(fixtures::Exists(p.File("Cliffs.JPG")));
}

TEST(Velcat, UnreadableCatalogueIsNeverOverwritten) {
    Pictures p;
    TempDir scratch;
    // Well begun but never closed, so loading it fails as for a file cut short.
    fixtures::WriteFile(p.File("pictures.xml"), std::string("<Pictures><Picture>"));
    const Result update = Velcat(scratch, {"update", p.Album()});
    EXPECT_EQ(update.status, 1);
    EXPECT_NE(update.err.find("velcat: Failed to load DOM from " + p.File("pictures.xml") + ". "),
              std::string::npos);
    EXPECT_EQ(fixtures::ReadText(p.File("pictures.xml")), "<Pictures><Picture>");
    // list fails as well, rather than showing the pictures without the descriptions it cannot
    // read.
    EXPECT_EQ(Velcat(scratch, {"list", p.Album()}).status, 1);
}

TEST(Velcat, DemoMakesAWellFormedCatalogueAndRefusesAFullDirectory) {
    TempDir scratch;
    // Does not exist yet; demo has to make it.
    const std::string demo = scratch.File("demo");
    const Result made = Velcat(scratch, {"demo", demo});
    ASSERT_EQ(made.status, 0) << made.err;
    pugi::xml_document parsed;
    // Read with pugixml directly, so that the check does not rely on velcat to judge its own file.
    ASSERT_TRUE(parsed.load_file((demo + "/pictures.xml").c_str()));
    const auto pictures = parsed.child("Pictures").children("Picture");
    EXPECT_EQ(std::distance(pictures.begin(), pictures.end()), 12);
    EXPECT_TRUE(fixtures::Exists(demo + "/spinner.gif"));
    // An update over the finished demo must keep its descriptions, which the list below reads
    // back.
    EXPECT_EQ(Velcat(scratch, {"update", demo}).status, 0);
    EXPECT_NE(Velcat(scratch, {"list", demo}).out.find("harbour.jpg\tThe harbour at dawn\n"),
              std::string::npos);
    // The same command as at the start now meets a directory with files in it and must refuse.
    EXPECT_EQ(Velcat(scratch, {"demo", demo}).status, 1);
}

TEST(Velcat, TransformRefusesWhatIsNotAPictureFile) {
    Pictures p;
    TempDir scratch;
    fixtures::WriteFile(p.File("notes.txt"), std::string("x"));
    // The angle is valid, so the status is 1 and not 2. The two cases differ: notes.txt exists but
    // is no picture, and gone.jpg has a picture's name but does not exist.
    EXPECT_EQ(Velcat(scratch, {"rotate", p.File("notes.txt"), "90"}).status, 1);
    EXPECT_EQ(Velcat(scratch, {"flip", p.File("gone.jpg"), "x"}).status, 1);
}

} // namespace

namespace {

TEST(Velcat, ListSortsByFileSizeOrDateWhenAsked) {
    TempDir scratch;
    TempDir dir;
    // File sizes grow with the pixels: 8, 32 and 64 a side. By name the order is big, middle,
    // small, the exact reverse, so the ascending list cannot pass by falling back on names.
    fixtures::WriteJpeg(dir.File("small.jpg"), 8, 8);
    fixtures::WriteJpeg(dir.File("big.jpg"), 64, 64);
    fixtures::WriteJpeg(dir.File("middle.jpg"), 32, 32);
    const Result bySize = Velcat(scratch, {"list", "--sort", "size", dir.Path()});
    EXPECT_EQ(bySize.status, 0) << bySize.err;
    EXPECT_EQ(bySize.out, "small.jpg\t\nmiddle.jpg\t\nbig.jpg\t\n");
    EXPECT_EQ(Velcat(scratch, {"list", "--sort", "size-descending", dir.Path()}).out,
              "big.jpg\t\nmiddle.jpg\t\nsmall.jpg\t\n");
    const Result byName = Velcat(scratch, {"list", dir.Path()});
    EXPECT_EQ(byName.out, "big.jpg\t\nmiddle.jpg\t\nsmall.jpg\t\n");
    // The files were written moments apart, so the test asks only that the order is accepted, and
    // checks none.
    const Result byDate = Velcat(scratch, {"list", "--sort=date", dir.Path()});
    EXPECT_EQ(byDate.status, 0);
    // An unknown order is a usage error, and the message lists the possible ones.
    const Result wrong = Velcat(scratch, {"list", "--sort", "colour", dir.Path()});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("The order \"colour\" is none of name, date, file-date and size"),
              std::string::npos)
        << wrong.err;
}

} // namespace
