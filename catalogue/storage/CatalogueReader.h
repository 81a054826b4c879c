#pragma once

#include "catalogue/CatalogueContent.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct stat;
class CPicture;
class CVelDoc;

// Reads a catalogue file into a document whose pictures the scan has already made: the
// catalogue's name and description from every "Document" element, and the description of each
// "Picture" element that names one of the pictures (PictureIndex). The file never adds or removes
// pictures. Comments, instructions and whitespace are kept while reading, so an element's value
// is the value of its first child node, whatever kind that is.
class CatalogueReader {
public:
    // False when the file could not be read or parsed; the user has then been told
    // "Failed to load DOM from <path>. <reason>" and the document is unchanged. `unnamed`, when
    // given, receives the pictures no entry names, in slot order (all of them after a failure).
    static bool Read(const std::string& path, CVelDoc& document,
                     std::vector<CPicture*>* unnamed = nullptr);
    // Read's second half, for content parsed already (null when it could not be, for the reason
    // given).
    static bool Take(const std::string& path, const CatalogueContent* content,
                     const std::string& reason, CVelDoc& document,
                     std::vector<CPicture*>* unnamed = nullptr);
    // The file's content, or nullopt with the errno of a failed read (0 when it was read but is
    // not well-formed) and the reason in words.
    static std::optional<CatalogueContent> Parse(const std::string& path, int& code,
                                                 std::string& reason);
    // Parse, reading the file only when `wanted`, shown the status of the file opened, says so;
    // nullopt with code 0 and no reason when it said no.
    static std::optional<CatalogueContent>
    ParseIfWanted(const std::string& path, int& code, std::string& reason,
                  const std::function<bool(const struct stat& opened)>& wanted);
    // Returns the pictures no entry names, in slot order.
    static std::vector<CPicture*> Apply(const CatalogueContent& content, CVelDoc& document);
};
