/*
 * Fills a new or empty directory with generated pictures and a catalogue that describes some of
 * them. Run writes the JPEGs and the GIF first and only then opens the session, because the
 * opening scan must find the files to list them and make their thumbnails. Descriptions are then
 * set by base name and saved. The two writers show their own message and return false, so Run just
 * stops at the first failure, leaving the files already written.
 */
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"
#include "pictures/gif/GifHandle.h"
#include "pictures/jpeg/JpegEncoder.h"

#include <cmath>
#include <fcntl.h>
#include <filesystem>

namespace {

struct DemoPicture {
    const char* name;
    int width;
    int height;
    const char* description; // nullptr: none
};

// The position in this table gives the seed: harbour.jpg is drawn with 1 and night.jpg with 11, so
// a row inserted in between changes the look of those after it.
const DemoPicture kPictures[] = {
    {"harbour.jpg", 1600, 1067, "The harbour at dawn"},
    {"tower.jpg", 900, 1600, nullptr},
    {"dunes.jpg", 1200, 800, "Dunes\r\nwith the wind from the west"},
    {"sunset.JPG", 2000, 1000, nullptr},
    {"meadow.jpg", 800, 600, nullptr},
    {"IMG_0042.jpg", 640, 480, nullptr},
    {"_first.jpg", 500, 500, nullptr},
    {"boats.jpg", 1024, 768, nullptr},
    {"Cliffs.jpg", 1400, 900, nullptr},
    {"pier.jpg", 300, 200, nullptr},
    {"night.jpg", 1280, 720, nullptr},
};
constexpr const char* kGifName = "spinner.gif";

// Colour bands and a ring, different for each seed, so the thumbnails tell pictures apart.
RgbImage MakeScene(int width, int height, int seed) {
    // Three bytes a pixel; the cast comes first so that the whole product is computed as size_t
    // and not as int.
    RgbImage image{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    // Seed 1 at 1600 by 1067 puts the centre at 1600 * 0.35 = 560 and 1067 * 0.56 = 597.52, with a
    // radius of 266.75.
    const double cx = width * (0.3 + 0.05 * (seed % 8));
    const double cy = height * (0.6 - 0.04 * (seed % 6));
    const double radius = std::min(width, height) * 0.25;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            const double distance = std::hypot(x - cx, y - cy);
            // The ring covers distances between 0.88 and 1.12 of the radius.
            const bool ring = std::abs(distance - radius) < radius * 0.12;
            // The bands wrap at 256: with seed 1 and width 1600, red is 37 at x = 0 and (254 + 37)
            // % 256 = 35 at x = 1599.
            pixel[0] = static_cast<std::uint8_t>(ring ? 250 : (x * 255 / width + seed * 37) % 256);
            pixel[1] = static_cast<std::uint8_t>(ring ? 220 : (y * 255 / height + seed * 53) % 256);
            pixel[2] = static_cast<std::uint8_t>(ring ? 60 : (128 + seed * 29) % 256);
        }
    }
    return image;
}

bool WriteJpeg(const std::string& path, int width, int height, int seed) {
    const auto jpeg = JpegEncoder::Encode(MakeScene(width, height, seed), 90);
    if (jpeg.empty()) {
        ShowPrompt(Fill(Tr("Could not encode demo picture: %1"), path));
        return false;
    }
    const int code = AtomicFile::Write(path, jpeg, AtomicFile::Durability::Cached);
    if (code != 0) {
        std::string message = Fill(Tr("Could not write file: %1"), path) + "\n\n";
        AppendFileErrorText(message, code);
        ShowPrompt(message);
        return false;
    }
    return true;
}

bool WriteGif(const std::string& path, int width, int height) {
    GifColorType colours[16];
    // Sixteen entries, as giflib accepts only a power of two for the size of a colour map.
    for (int i = 0; i < 16; ++i)
        colours[i] = {static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 12),
                      static_cast<GifByteType>((i * 80) % 256)};
    struct FreeMap {
        void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
    };
    std::unique_ptr<ColorMapObject, FreeMap> map(GifMakeMapObject(16, colours));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // The map may be what failed although the file was opened; that case is reported as ENOMEM,
    // and the descriptor still has to be closed here.
    if (fd < 0 || !map) {
        std::string message = Fill(Tr("Could not write file: %1"), path) + "\n\n";
        AppendFileErrorText(message, fd < 0 ? errno : ENOMEM);
        ShowPrompt(message);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    GifWriter writer(fd);
    // The image gets no colour map of its own (nullptr), so its pixels index the map given with
    // the screen. The first call that fails ends the chain and keeps the row loop from starting.
    bool ok = writer.IsValid() &&
              EGifPutScreenDesc(writer.Get(), width, height, 4, 0, map.get()) == GIF_OK &&
              EGifPutImageDesc(writer.Get(), 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        // Squares of 10 pixels: x = 35, y = 20 gives 3 ^ 2 = 1. At this picture's 200 by 150 the
        // XOR reaches 31, so the remainder keeps the index within the 16 colours.
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x)] =
                static_cast<GifPixelType>(((x / 10) ^ (y / 10)) % 16);
        ok = EGifPutLine(writer.Get(), row.data(), width) == GIF_OK;
    }
    if (!ok)
        ShowPrompt(Fill(Tr("Could not write GIF file: %1"), path));
    return ok;
}

class DemoCommand : public Command {
public:
    std::string Name() const override { return "demo"; }
    std::string Synopsis() const override { return "DIR"; }
    std::string Summary() const override {
        return Tr("Makes DIR (new or empty) with a dozen generated pictures, their thumbnails and "
                  "a pictures.xml describing some of them.");
    }
    std::string Example() const override { return "velcat demo /tmp/vel-demo"; }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.size() != 1)
            return kExitUsage;
        const std::string& directory = arguments[0];
        std::error_code error;
        // The overloads taking an error code do not throw for file system errors. A directory
        // whose contents cannot be read does not count as empty and is refused.
        if (std::filesystem::exists(directory, error) &&
            !(std::filesystem::is_directory(directory, error) &&
              std::filesystem::is_empty(directory, error))) {
            ShowPrompt(
                Fill(Tr("Not a new or empty directory, so nothing was made: %1"), directory));
            return kExitFailed;
        }
        // For a directory that already exists this returns false without an error, so the error
        // code is checked and not the result.
        std::filesystem::create_directories(directory, error);
        if (error) {
            ShowPrompt(Fill(Tr("Could not make directory: %1"), directory) + "\n\n" +
                       error.message());
            return kExitFailed;
        }
        int seed = 0;
        for (const DemoPicture& picture : kPictures) {
            if (!WriteJpeg(directory + "/" + picture.name, picture.width, picture.height, ++seed))
                return kExitFailed;
        }
        if (!WriteGif(directory + "/" + kGifName, 200, 150))
            return kExitFailed;

        CatalogueSession::Options options;
        options.thumbnails = CPicture::Thumbnails::Update;
        CatalogueSession session(options);
        CVelDoc* document = session.OpenForChange(directory);
        if (!document)
            return kExitFailed;
        document->SetName("Vel demo");
        document->SetDescription("Generated pictures to try Vel with");
        for (const DemoPicture& picture : kPictures) {
            // FindPicture wants the name without its extension: "sunset.JPG" is looked up as
            // "sunset". The GIF is not in the table and so gets no description.
            const std::string name = picture.name;
            if (CPicture* found = document->FindPicture(name.substr(0, name.find_last_of('.'))))
                found->SetDescription(picture.description ? picture.description : "");
        }
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeDemoCommand() {
    return std::make_unique<DemoCommand>();
}
