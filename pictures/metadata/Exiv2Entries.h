#pragma once

#include "pictures/metadata/Exiv2Metadata.h"

// Exiv2Metadata's functions as the exiv2 module hands them to the programs. The module
// (libvelexiv2.so) holds exiv2 and Exiv2Metadata's code, and is opened on the first call of any
// of them (Exiv2Forwarders.cpp): loading exiv2 with expat, its tag tables and their relocations
// cost every process a few milliseconds at start-up, which a run that reads no caption and no
// camera record no longer pays.
struct Exiv2Entries {
    decltype(&Exiv2Metadata::XmpDescription) xmpDescription;
    decltype(&Exiv2Metadata::IptcCaption) iptcCaption;
    decltype(&Exiv2Metadata::IsIptcUtf8) isIptcUtf8;
    decltype(&Exiv2Metadata::ExifDescription) exifDescription;
    decltype(&Exiv2Metadata::ReadCameraRecord) readCameraRecord;
    decltype(&Exiv2Metadata::WithXmpDescription) withXmpDescription;
    decltype(&Exiv2Metadata::WithIptcCaption) withIptcCaption;
    decltype(&Exiv2Metadata::XmpOrientation) xmpOrientation;
    decltype(&Exiv2Metadata::WithXmpOrientation) withXmpOrientation;
    decltype(&Exiv2Metadata::LargestJpegPreview) largestJpegPreview;
    decltype(&Exiv2Metadata::ReadXmpTags) readXmpTags;
    decltype(&Exiv2Metadata::IptcKeywords) iptcKeywords;
    decltype(&Exiv2Metadata::WithXmpTags) withXmpTags;
    decltype(&Exiv2Metadata::WithIptcKeywords) withIptcKeywords;
    decltype(&Exiv2Metadata::IptcKeywordOf) iptcKeywordOf;
    decltype(&Exiv2Metadata::IptcCaptionOf) iptcCaptionOf;
};

// The one function the module exports, by this name.
extern "C" const Exiv2Entries* VelExiv2Entries();
