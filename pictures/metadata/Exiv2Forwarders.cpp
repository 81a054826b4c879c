// Exiv2Metadata in the programs: each function forwards to the exiv2 module's, which is loaded on
// the first call (see Exiv2Entries.h).
#include "framework/PathNames.h"
#include "pictures/files/SharedLibrary.h"
#include "pictures/metadata/Exiv2Entries.h"

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The module beside the program's own folder, as installed (bin/ and lib/vel/) and as built
// (cli/, app/, bench/, tests/ and lib/vel/); else where it is installed, else where it was built
// (a test's copy of velcat elsewhere, the fuzz targets).
std::string ModulePath() {
    const std::string name = "/libvelexiv2.so";
    std::vector<std::string> places;
    char program[PATH_MAX];
    // readlink writes no terminating NUL, so the string below is built from the returned length. A
    // negative length means failure, and the place beside the program is then left out.
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    if (length > 0) {
        const std::string folder =
            DirectoryOf(std::string(program, static_cast<std::size_t>(length)));
        // The inner call gives the program's folder and the outer one its parent: /usr/bin/velcat
        // leads to /usr/lib/vel. No slash is added before "lib", so this relies on DirectoryOf
        // leaving one at the end.
        places.push_back(DirectoryOf(TrimDirectory(folder)) + "lib/vel");
    }
    places.push_back(VEL_MODULE_INSTALL_DIR);
    places.push_back(VEL_MODULE_BUILD_DIR);
    // The first place with a readable file wins, so a module beside the program is taken before an
    // installed one, and that before the one in the build tree.
    for (const std::string& place : places) {
        if (::access((place + name).c_str(), R_OK) == 0)
            return place + name;
    }
    // With no readable module anywhere the first candidate's path is returned. The list has at
    // least the two built-in places, so front() has an element.
    return places.front() + name;
}

// The three statics are initialised in this order on the first call, each from the one before, and
// C++ runs each initialiser once even when threads arrive together. The module is static too
// because the table and the functions it points to live inside it.
const Exiv2Entries& Entries() {
    static const std::string path = ModulePath();
    static SharedLibrary module(path.c_str());
    // decltype takes only the function's type from the header, so the program needs no link-time
    // definition of VelExiv2Entries; the address comes from looking the name up in the module.
    static const Exiv2Entries* entries =
        reinterpret_cast<decltype(&VelExiv2Entries)>(module.Function("VelExiv2Entries"))();
    return *entries;
}

} // namespace

// The module defines Exiv2Metadata functions of the same names as these. Calling through the
// table's pointers, not by name, is what reaches the module's code. A new function needs a field,
// an entry in the table and a forwarder here.
std::optional<std::string> Exiv2Metadata::XmpDescription(const std::string& packet) {
    return Entries().xmpDescription(packet);
}

std::optional<std::string> Exiv2Metadata::IptcCaption(std::span<const std::uint8_t> iim) {
    return Entries().iptcCaption(iim);
}

bool Exiv2Metadata::IsIptcUtf8(std::span<const std::uint8_t> iim) {
    return Entries().isIptcUtf8(iim);
}

std::optional<std::string> Exiv2Metadata::ExifDescription(std::span<const std::uint8_t> tiff) {
    return Entries().exifDescription(tiff);
}

std::optional<CameraRecord> Exiv2Metadata::ReadCameraRecord(std::span<const std::uint8_t> tiff) {
    return Entries().readCameraRecord(tiff);
}

std::optional<std::string> Exiv2Metadata::WithXmpDescription(const std::string& packet,
                                                             const std::string& text) {
    return Entries().withXmpDescription(packet, text);
}

std::optional<std::vector<std::uint8_t>>
Exiv2Metadata::WithIptcCaption(std::span<const std::uint8_t> iim, const std::string& text) {
    return Entries().withIptcCaption(iim, text);
}

std::optional<int> Exiv2Metadata::XmpOrientation(const std::string& packet) {
    return Entries().xmpOrientation(packet);
}

std::optional<std::string> Exiv2Metadata::WithXmpOrientation(const std::string& packet,
                                                             int orientation) {
    return Entries().withXmpOrientation(packet, orientation);
}

std::optional<Exiv2Metadata::Preview>
Exiv2Metadata::LargestJpegPreview(std::span<const std::uint8_t> tiffFile) {
    return Entries().largestJpegPreview(tiffFile);
}

std::optional<Exiv2Metadata::XmpTags> Exiv2Metadata::ReadXmpTags(const std::string& packet) {
    return Entries().readXmpTags(packet);
}

std::optional<std::vector<std::string>>
Exiv2Metadata::IptcKeywords(std::span<const std::uint8_t> iim) {
    return Entries().iptcKeywords(iim);
}

std::optional<std::string>
Exiv2Metadata::WithXmpTags(const std::string& packet, const PictureTags& tags,
                           const std::optional<std::vector<std::string>>& keywordOrder) {
    return Entries().withXmpTags(packet, tags, keywordOrder);
}

std::optional<std::vector<std::uint8_t>>
Exiv2Metadata::WithIptcKeywords(std::span<const std::uint8_t> iim,
                                const std::vector<std::string>& words) {
    return Entries().withIptcKeywords(iim, words);
}

std::string Exiv2Metadata::IptcKeywordOf(const std::string& word) {
    return Entries().iptcKeywordOf(word);
}

std::string Exiv2Metadata::IptcCaptionOf(const std::string& text) {
    return Entries().iptcCaptionOf(text);
}
