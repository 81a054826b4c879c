#pragma once

#include <optional>
#include <string>

class CVelDoc;
struct CatalogueContent;

// Turns a catalogue into the text of its pictures.xml: the XML declaration and the stylesheet
// instruction, then "Pictures" with one "Document" and one "Picture" per entry (a document's
// pictures in slot order), laid out with exactly the line breaks and tabs readers of the file
// have always seen. Text that is not valid UTF-8, or that XML cannot hold, is written as U+FFFD;
// a carriage return as a character reference, so every other text reads back byte for byte.
class CatalogueWriter {
public:
    // nullopt when the tree could not be built (the failing call is in the diagnostic log).
    static std::optional<std::string> Serialise(const CVelDoc& document);
    static std::optional<std::string> Serialise(const CatalogueContent& content);
};
