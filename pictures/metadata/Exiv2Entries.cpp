// Built into the exiv2 module alone, beside Exiv2Metadata.cpp.
#include "pictures/metadata/Exiv2Entries.h"

// The table is filled by position, so its order must follow the fields of Exiv2Entries.
// IptcCaption and ExifDescription share one signature, as do IptcKeywordOf and IptcCaptionOf:
// swapping such a pair would still compile.
extern "C" __attribute__((visibility("default"))) const Exiv2Entries* VelExiv2Entries() {
    static const Exiv2Entries entries{
        &Exiv2Metadata::XmpDescription,     &Exiv2Metadata::IptcCaption,
        &Exiv2Metadata::IsIptcUtf8,         &Exiv2Metadata::ExifDescription,
        &Exiv2Metadata::ReadCameraRecord,   &Exiv2Metadata::WithXmpDescription,
        &Exiv2Metadata::WithIptcCaption,    &Exiv2Metadata::XmpOrientation,
        &Exiv2Metadata::WithXmpOrientation, &Exiv2Metadata::LargestJpegPreview,
        &Exiv2Metadata::ReadXmpTags,        &Exiv2Metadata::IptcKeywords,
        &Exiv2Metadata::WithXmpTags,        &Exiv2Metadata::WithIptcKeywords,
        &Exiv2Metadata::IptcKeywordOf,      &Exiv2Metadata::IptcCaptionOf,
    };
    // The table is static, so the pointer stays valid after the call returns.
    return &entries;
}
