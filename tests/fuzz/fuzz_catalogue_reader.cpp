// Arbitrary bytes as the pictures.xml of a directory with a few pictures, opened as a catalogue:
// opening never fails, and whatever it read can be saved as a file that opens again.
#include "FuzzScratch.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/storage/CatalogueWriter.h"

#include <cstdlib>
#include <pugixml.hpp>

namespace {

void MakeDirectoryOnce(const FuzzScratch& scratch) {
    static const bool made = [&] {
        debuglog::SetSink([](std::string_view) {});
        const std::uint8_t notAnImage[] = {0xFF, 0xD8, 0xFF, 0xD9};
        for (const char* name : {"a.jpg", "b.GIF", "Beach & Sea.jpg", ".jpg", "IMG.jpg"})
            scratch.Write(name, notAnImage, sizeof notAnImage);
        return true;
    }();
    (void)made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzScratch& scratch = FuzzScratch::Get();
    MakeDirectoryOnce(scratch);
    const std::string path = scratch.Write(CVelDoc::kCatalogueFileName, data, size);

    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    document.OnOpenDocument(path);

    const auto text = CatalogueWriter::Serialise(document);
    if (!text)
        std::abort();
    pugi::xml_document written;
    if (!written.load_buffer(text->data(), text->size(), pugi::parse_full))
        std::abort();
    return 0;
}
