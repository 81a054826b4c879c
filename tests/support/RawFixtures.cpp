/*
 * Builds DNG files for tests with libtiff, and block-coloured pictures whose turn can be read back
 * from their corners. MakeDng fills one directory at a time in a temporary file: the current
 * directory's tags are set, its strip is written, and TIFFWriteDirectory closes it and starts the
 * next. The sub-IFDs therefore have to follow IFD0 in exactly the number announced there. Once
 * libtiff has closed its handle, the finished file is read back as bytes.
 */
#include "support/RawFixtures.h"

#include "pictures/jpeg/JpegEncoder.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <tiffio.h>
#include <unistd.h>

namespace fixtures {

namespace {

// Pixels are three bytes each, row after row without padding: in a picture 32 wide, (5, 2) starts
// at byte (2 * 32 + 5) * 3 = 207.
void Put(RgbImage& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* pixel = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
}

// Throws with the name of the step, so a failed write ends the test instead of yielding a
// half-written DNG.
void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("DNG fixture: ") + what);
}

// Spreads each scene pixel over a 2 x 2 cell, keeping one channel per sample, and stores the
// samples as one raw strip. Fills the current directory but leaves closing it to the caller.
void WriteSensor(TIFF* tiff, const RgbImage& scene, int compression) {
    const int width = scene.width * 2;
    const int height = scene.height * 2;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    const std::uint16_t repeat[2] = {2, 2};
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    // Row by row the cell is red, green, green, blue, which has to agree with the channel picked
    // for each sample below.
    const std::uint8_t pattern[4] = {0, 1, 1, 2};
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    const std::uint32_t white = 65535;
    TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
    // Puts the directory into the file ahead of the strip; the caller's TIFFWriteDirectory then
    // completes it with the strip's place and size.
    Check(TIFFCheckpointDirectory(tiff) != 0, "sensor IFD before its data");
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel =
                scene.pixels.data() + (static_cast<std::size_t>(y / 2) * scene.width + x / 2) * 3;
            // Sample (5, 2) comes from scene pixel (2, 1) and has channel 0 + 1 = 1, green.
            const int channel = (y % 2) + (x % 2); // 0 red, 1 green, 2 blue
            // Multiplying by 257 stretches 8 bits over the full 16: 255 becomes 65535, the white
            // level set above, and 230 becomes 59110.
            samples[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint16_t>(pixel[channel] * 257);
        }
    }
    // A raw strip bypasses libtiff's codecs, so the samples stay uncompressed whatever the
    // compression tag says. They are in the machine's byte order, which is also the one libtiff
    // gives a file opened with plain "w".
    Check(TIFFWriteRawStrip(tiff, 0, samples.data(), static_cast<tmsize_t>(samples.size() * 2)) >=
              0,
          "sensor strip");
}

// The tags of an 8-bit RGB picture stored in one strip.
void SetRgbFields(TIFF* tiff, const RgbImage& image, std::uint32_t subfileType, int compression,
                  int photometric) {
    // The tags come before any strip, since libtiff works out the strip layout from them; one
    // strip holds all the rows.
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, subfileType);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, image.height);
}

void WriteRgb(TIFF* tiff, const RgbImage& image, std::uint32_t subfileType) {
    SetRgbFields(tiff, image, subfileType, COMPRESSION_NONE, PHOTOMETRIC_RGB);
    Check(TIFFWriteEncodedStrip(tiff, 0, const_cast<std::uint8_t*>(image.pixels.data()),
                                static_cast<tmsize_t>(image.pixels.size())) >= 0,
          "thumbnail strip");
}

// The JPEG is encoded first and stored untouched; sending it through TIFFWriteEncodedStrip would
// compress it a second time.
void WritePreview(TIFF* tiff, const RgbImage& preview) {
    const std::vector<std::uint8_t> jpeg =
        JpegEncoder::Encode(preview, 90, JpegEncoder::Chroma::Full);
    SetRgbFields(tiff, preview, FILETYPE_REDUCEDIMAGE, COMPRESSION_JPEG, PHOTOMETRIC_YCBCR);
    Check(TIFFCheckpointDirectory(tiff) != 0, "preview IFD before its data");
    // The camera's whole JPEG as the one strip, as DNG previews are stored.
    Check(TIFFWriteRawStrip(tiff, 0, const_cast<std::uint8_t*>(jpeg.data()),
                            static_cast<tmsize_t>(jpeg.size())) >= 0,
          "preview strip");
}

// Nearest-neighbour: the fixture's scenes are blocks of colour.
RgbImage Resized(const RgbImage& image, int width, int height) {
    RgbImage resized{width, height,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division rounds down, so the source stays inside the picture: enlarging 32
            // columns to 480, x = 479 reads column 479 * 32 / 480 = 31, the last one.
            const std::uint8_t* from =
                image.pixels.data() +
                (static_cast<std::size_t>(y * image.height / height) * image.width +
                 x * image.width / width) *
                    3;
            Put(resized, x, y, from[0], from[1], from[2]);
        }
    }
    return resized;
}

} // namespace

RgbImage Quarters(int width, int height) {
    RgbImage image{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With an odd size the middle column or row goes to the right or bottom half: width 5
            // gives two columns left and three right.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            if (!bottom && !right)
                Put(image, x, y, 230, 20, 20);
            else if (!bottom)
                Put(image, x, y, 20, 230, 20);
            else if (!right)
                Put(image, x, y, 20, 20, 230);
            else
                Put(image, x, y, 230, 230, 230);
        }
    }
    return image;
}

std::vector<std::uint8_t> MakeDng(const DngOptions& options) {
    std::FILE* file = std::tmpfile();
    Check(file != nullptr, "temporary file");
    // libtiff gets a duplicate descriptor because TIFFClose closes the one it holds, while the
    // file must stay open for reading back. The name only labels libtiff's messages.
    TIFF* tiff = TIFFFdOpen(dup(fileno(file)), "fixture.dng", "w");
    Check(tiff != nullptr, "libtiff open");
    const bool preview =
        !options.preview.IsEmpty() || (options.previewWidth > 0 && options.previewHeight > 0);
    // Two sub-IFDs with a thumbnail and a preview, one with a thumbnail alone, and none when IFD0
    // holds the sensor data itself; in that case no preview is written.
    const int subIfds = (options.smallThumbnail ? 1 : 0) + (options.smallThumbnail && preview);

    // IFD0: the file's own tags, with the small thumbnail or the sensor data.
    const std::uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    // The backward version equals the version, so the file declares itself readable from DNG 1.4
    // on.
    TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(tiff, TIFFTAG_MAKE, options.make.c_str());
    TIFFSetField(tiff, TIFFTAG_MODEL, options.model.c_str());
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, (options.make + " " + options.model).c_str());
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, options.orientation);
    if (options.colorMatrix) {
        // XYZ to linear sRGB: the fixture's camera sees in sRGB's primaries.
        const float matrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                                 0.0415f, 0.0557f,  -0.2040f, 1.0570f};
        TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
        TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21); // D65
        // Equal neutral values mean no channel needs white balancing, so the scene's white stays
        // white.
        const float neutral[3] = {1, 1, 1};
        TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    }
    // The zeros are placeholders: libtiff links the next subIfds directories it writes under IFD0
    // and fills in their offsets. The count must match the TIFFWriteDirectory calls after IFD0's,
    // or a later directory would be linked wrongly.
    std::vector<toff_t> offsets(static_cast<std::size_t>(subIfds), 0);
    if (subIfds > 0)
        TIFFSetField(tiff, TIFFTAG_SUBIFD, subIfds, offsets.data());
    // The default 32 x 24 scene shrinks to 16 x 12 by taking every second pixel each way.
    if (options.smallThumbnail)
        WriteRgb(tiff, Resized(options.scene, 16, 12), FILETYPE_REDUCEDIMAGE);
    else
        WriteSensor(tiff, options.scene, options.sensorCompression);
    Check(TIFFWriteDirectory(tiff) != 0, "IFD0");
    if (options.smallThumbnail) {
        // As cameras write them: each directory before its data, and the sensor data last.
        if (preview) {
            // A preview picture given in the options wins over the preview size, which only scales
            // the scene.
            WritePreview(tiff,
                         options.preview.IsEmpty()
                             ? Resized(options.scene, options.previewWidth, options.previewHeight)
                             : options.preview);
            Check(TIFFWriteDirectory(tiff) != 0, "preview IFD");
        }
        WriteSensor(tiff, options.scene, options.sensorCompression);
        Check(TIFFWriteDirectory(tiff) != 0, "sensor IFD");
    }
    // Closing flushes what libtiff still holds, so the size must be measured after it.
    TIFFClose(tiff);
    std::vector<std::uint8_t> bytes;
    // The duplicate shares its file position with this stream, so the position is set explicitly
    // before measuring and again before reading.
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    Check(std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size(), "read back");
    std::fclose(file);
    return bytes;
}

// An unturned Quarters picture gives "RGBW", one turned by 180 degrees "WBGR". An empty picture
// gives an empty string.
std::string CornerColours(const RgbImage& image) {
    std::string corners;
    if (image.IsEmpty())
        return corners;
    // Samples an eighth of the shorter side in from the edges, clear of blending at the border: 64
    // x 48 gives 6, so columns 6 and 57 and rows 6 and 41.
    const int inset = std::max(1, std::min(image.width, image.height) / 8);
    const int xs[2] = {inset, image.width - 1 - inset};
    const int ys[2] = {inset, image.height - 1 - inset};
    for (int y : ys) {
        for (int x : xs) {
            const std::uint8_t* p =
                image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
            // The thresholds leave room for JPEG and demosaicing to shift Quarters' 20 and 230. A
            // channel from 100 to 127 is neither high nor low and makes the corner '?'.
            const auto high = [](std::uint8_t v) { return v >= 128; };
            const auto low = [](std::uint8_t v) { return v < 100; };
            char colour = '?';
            if (high(p[0]) && high(p[1]) && high(p[2]))
                colour = 'W';
            else if (high(p[0]) && low(p[1]) && low(p[2]))
                colour = 'R';
            else if (low(p[0]) && high(p[1]) && low(p[2]))
                colour = 'G';
            else if (low(p[0]) && low(p[1]) && high(p[2]))
                colour = 'B';
            corners += colour;
        }
    }
    return corners;
}

} // namespace fixtures
