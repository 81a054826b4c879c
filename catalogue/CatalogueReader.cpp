#include "catalogue/CatalogueReader.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/Utf8Text.h"
#include "framework/Prompt.h"
#include "pictures/FileOperations.h"

#include <cerrno>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>
#include <vector>

namespace {

constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;

// No catalogue comes near this (ten thousand pictures take 3 MB); a larger file is refused unread
// rather than filling memory, and a device such as /dev/zero is no regular file at all.
constexpr std::int64_t kMaxCatalogueSize = std::int64_t{256} << 20;

std::string ReadFailureReason(int code) {
    if (code == ENOENT)
        return "File was not found";
    if (code == EFBIG)
        return "The file is larger than 256 MB, far more than any catalogue holds.";
    if (code == kNotRegularFile || code == kFileNotReadable) {
        std::string reason;
        AppendFileErrorText(reason, code);
        return reason;
    }
    return std::string("The file could not be read: ") + std::strerror(code);
}

// Where the parser stopped, as a person counts: lines and characters from 1.
std::string Position(const std::vector<std::uint8_t>& bytes, std::ptrdiff_t offset) {
    const auto end = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(bytes.size())));
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void ReportLoadFailure(const std::string& path, const std::string& reason) {
    const std::string message = "Failed to load DOM from " + path + ". " + reason + "\n";
    ShowPrompt(message);
    DebugLog("%s", message.c_str());
}

// Every element of the name below the root, at any depth, in document order.
std::vector<pugi::xml_node> ElementsByTagName(pugi::xml_node root, const char* name) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node = root.first_child(); node;) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0)
            found.push_back(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return found;
}

// The value of the element's first child node: its text for ordinary content, a comment's or an
// instruction's text when one comes first, empty when the first child is an element or there is
// none.
std::string ChildValue(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return first ? first.value() : "";
}

void ReadDocumentElement(pugi::xml_node element, CVelDoc& document) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        if (name == "Name")
            document.m_strName = ChildValue(child);
        else if (name == "Description")
            document.m_strDescription = ChildValue(child);
    }
}

// Descriptions come back with CR LF line breaks, as the dialogs made them.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The first picture in slot order for each base name, as CVelDoc::FindPicture finds it, so that
// reading a catalogue of ten thousand pictures is not ten thousand searches through them all.
// The writer stores a name that is not valid XML text (bytes that are not UTF-8, control
// characters) with U+FFFD in their place; such an entry finds its picture through the name as
// the writer cleaned it, or its description would be lost at every save.
struct PicturesByName {
    std::unordered_map<std::string, CPicture*> exact;
    std::unordered_map<std::string, CPicture*> cleaned;

    CPicture* Find(const std::string& fileName) const {
        if (const auto found = exact.find(fileName); found != exact.end())
            return found->second;
        const auto found = cleaned.find(fileName);
        return found == cleaned.end() ? nullptr : found->second;
    }
};

PicturesByName IndexByName(const CVelDoc& document) {
    PicturesByName index;
    index.exact.reserve(static_cast<std::size_t>(document.GetPictureCount()));
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        CPicture* picture = document.GetPicture(slot);
        if (!picture)
            continue;
        const std::string& name = picture->GetBaseName();
        index.exact.try_emplace(name, picture);
        if (std::string cleaned = Utf8Text::ToXmlText(name); cleaned != name)
            index.cleaned.try_emplace(std::move(cleaned), picture);
    }
    return index;
}

void ReadPictureElement(pugi::xml_node element, const PicturesByName& pictures) {
    std::string fileName;
    std::string description;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        if (name == "FileName")
            fileName = ChildValue(child);
        else if (name == "Description")
            description = WithCrLf(ChildValue(child));
    }
    if (CPicture* picture = pictures.Find(fileName))
        picture->SetDescription(description);
}

} // namespace

bool CatalogueReader::Read(const std::string& path, CVelDoc& document) {
    std::vector<std::uint8_t> bytes;
    if (const int code = ReadWholeFile(path, bytes, kMaxCatalogueSize)) {
        LogCallFailed("read(path)", debuglog::kErrnoBase + static_cast<std::uint32_t>(code));
        ReportLoadFailure(path, ReadFailureReason(code));
        return false;
    }
    pugi::xml_document dom;
    const pugi::xml_parse_result result =
        dom.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
    if (!result) {
        ReportLoadFailure(path, std::string(result.description()) + " (" +
                                    Position(bytes, result.offset) + ")");
        return false;
    }
    const pugi::xml_node root = dom.document_element();
    if (!root) {
        DebugLog("%s %s\n", "Couldn't get root.", result.description());
        return true;
    }
    for (pugi::xml_node element : ElementsByTagName(root, "Document"))
        ReadDocumentElement(element, document);
    const PicturesByName pictures = IndexByName(document);
    for (pugi::xml_node element : ElementsByTagName(root, "Picture"))
        ReadPictureElement(element, pictures);
    return true;
}
