#include "catalogue/CatalogueReader.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/PictureIndex.h"
#include "catalogue/Utf8Text.h"
#include "framework/Prompt.h"
#include "pictures/FileOperations.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_set>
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

// Every "Document" and every "Picture" element below the root, at any depth, each kind in
// document order; one walk over the tree for both.
struct CatalogueElements {
    std::vector<pugi::xml_node> documents;
    std::vector<pugi::xml_node> pictures;
};

CatalogueElements FindCatalogueElements(pugi::xml_node root) {
    CatalogueElements found;
    for (pugi::xml_node node = root.first_child(); node;) {
        if (node.type() == pugi::node_element) {
            if (std::strcmp(node.name(), "Picture") == 0)
                found.pictures.push_back(node);
            else if (std::strcmp(node.name(), "Document") == 0)
                found.documents.push_back(node);
        }
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        pugi::xml_node next = node.next_sibling();
        while (!next) {
            node = node.parent();
            if (!node || node == root)
                return found;
            next = node.next_sibling();
        }
        node = next;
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

void ReadDocumentElement(pugi::xml_node element, CatalogueContent& content) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        if (name == "Name")
            content.name = ChildValue(child);
        else if (name == "Description")
            content.description = ChildValue(child);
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

CatalogueEntry ReadPictureElement(pugi::xml_node element, bool restoreCrLf) {
    CatalogueEntry entry;
    std::vector<std::string> keywords;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        if (name == "FileName")
            entry.fileName = ChildValue(child);
        else if (name == "Description")
            entry.description = restoreCrLf ? WithCrLf(ChildValue(child)) : ChildValue(child);
        else if (name == "ImageName")
            entry.imageName = ChildValue(child);
        else if (name == "Thumb100")
            entry.thumb100 = ChildValue(child);
        else if (name == "Thumb400")
            entry.thumb400 = ChildValue(child);
        else if (name == "Rating")
            entry.tags.rating = PictureTags::RatingFromText(ChildValue(child)).value_or(0);
        else if (name == "Label")
            entry.tags.label =
                PictureTags::LabelFromName(ChildValue(child)).value_or(ColourLabel::None);
        else if (name == "Keyword")
            keywords.push_back(ChildValue(child));
    }
    if (!keywords.empty())
        entry.tags.keywords = PictureTags::MergeKeywords({}, keywords);
    return entry;
}

} // namespace

std::optional<CatalogueContent> CatalogueReader::Parse(const std::string& path, int& code,
                                                       std::string& reason) {
    return ParseIfWanted(path, code, reason, [](const struct stat&) { return true; });
}

std::optional<CatalogueContent>
CatalogueReader::ParseIfWanted(const std::string& path, int& code, std::string& reason,
                               const std::function<bool(const struct stat& opened)>& wanted) {
    std::vector<std::uint8_t> bytes;
    bool unwanted = false;
    code = ReadWholeFileIfWanted(path, bytes, kMaxCatalogueSize, [&](const struct stat& opened) {
        unwanted = !wanted(opened);
        return !unwanted;
    });
    if (unwanted)
        return std::nullopt;
    if (code) {
        LogCallFailed("read(path)", debuglog::kErrnoBase + static_cast<std::uint32_t>(code));
        reason = ReadFailureReason(code);
        return std::nullopt;
    }
    pugi::xml_document dom;
    const pugi::xml_parse_result result =
        dom.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
    if (!result) {
        reason = std::string(result.description()) + " (" + Position(bytes, result.offset) + ")";
        return std::nullopt;
    }
    CatalogueContent content;
    const pugi::xml_node root = dom.document_element();
    if (!root) {
        DebugLog("%s %s\n", "Couldn't get root.", result.description());
        return content;
    }
    const CatalogueElements elements = FindCatalogueElements(root);
    for (pugi::xml_node element : elements.documents)
        ReadDocumentElement(element, content);
    // Vel writes every CR as a character reference, so a text reads back as it was written. A
    // file holding raw CRs comes from a writer that stored CR LF line breaks as they are, which
    // the XML reader turns into line feeds: its picture descriptions get their CR LF back.
    const bool restoreCrLf =
        std::find(bytes.begin(), bytes.end(), std::uint8_t{'\r'}) != bytes.end();
    content.pictures.reserve(elements.pictures.size());
    for (pugi::xml_node element : elements.pictures)
        content.pictures.push_back(ReadPictureElement(element, restoreCrLf));
    return content;
}

std::vector<CPicture*> CatalogueReader::Apply(const CatalogueContent& content, CVelDoc& document) {
    if (content.name)
        document.m_strName = *content.name;
    if (content.description)
        document.m_strDescription = *content.description;
    const std::vector<CPicture*> pictures = PictureIndex(document).Match(content.pictures);
    std::unordered_set<const CPicture*> named;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i]) {
            pictures[i]->SetDescription(content.pictures[i].description);
            pictures[i]->SetTags(content.pictures[i].tags);
            named.insert(pictures[i]);
        }
    }
    std::vector<CPicture*> unnamed;
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        CPicture* picture = document.GetPicture(slot);
        if (picture && !named.contains(picture))
            unnamed.push_back(picture);
    }
    return unnamed;
}

bool CatalogueReader::Read(const std::string& path, CVelDoc& document,
                           std::vector<CPicture*>* unnamed) {
    int code = 0;
    std::string reason;
    const std::optional<CatalogueContent> content = Parse(path, code, reason);
    return Take(path, content ? &*content : nullptr, reason, document, unnamed);
}

bool CatalogueReader::Take(const std::string& path, const CatalogueContent* content,
                           const std::string& reason, CVelDoc& document,
                           std::vector<CPicture*>* unnamed) {
    if (!content) {
        ReportLoadFailure(path, reason);
        if (unnamed)
            *unnamed = Apply(CatalogueContent{}, document);
        return false;
    }
    const auto found = Apply(*content, document);
    if (unnamed)
        *unnamed = found;
    return true;
}
