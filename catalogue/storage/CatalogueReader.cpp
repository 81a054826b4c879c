#include "catalogue/storage/CatalogueReader.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/search/PictureIndex.h"
#include "catalogue/text/Utf8Text.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;

// No catalogue comes near this (ten thousand pictures take 3 MB); a larger file is refused unread
// rather than filling memory, and a device such as /dev/zero is no regular file at all.
constexpr std::int64_t kMaxCatalogueSize = std::int64_t{256} << 20;

std::string ReadFailureReason(int code) {
    if (code == ENOENT)
        return Tr("File was not found");
    if (code == EFBIG)
        return Tr("The file is larger than 256 MB, far more than any catalogue holds.");
    if (code == kNotRegularFile || code == kFileNotReadable) {
        std::string reason;
        AppendFileErrorText(reason, code);
        return reason;
    }
    return Fill(Tr("The file could not be read: %1"), std::strerror(code));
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
    return Fill(Tr("line %1, column %2"), std::to_string(line), std::to_string(column));
}

void ReportLoadFailure(const std::string& path, const std::string& reason) {
    const std::string message = Fill(Tr("Failed to load DOM from %1. %2"), path, reason) + "\n";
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

// The element's text, as XML readers give it: its text and CDATA nodes and those of the elements
// inside it, in order. Comments and processing instructions are no part of it, so a note someone
// wrote into a description by hand neither becomes the description nor hides it.
std::string ChildValue(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    // The file Vel writes has one text node in each value.
    if (first && first.type() == pugi::node_pcdata && !first.next_sibling())
        return first.value();
    std::string text;
    for (pugi::xml_node node = first; node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == element)
                return text;
        }
        node = node.next_sibling();
    }
    return text;
}

// Where the file holds a character XML does not allow, raw or as a character reference ("&#0;"),
// which the parser would pass on and a value would end at; nullopt for a well-formed file. Only
// UTF-8 is looked at, the encoding of every file Vel writes.
std::optional<std::size_t> FindForbiddenCharacter(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 2 &&
        (bytes[0] == 0 || bytes[1] == 0 || (bytes[0] == 0xFE && bytes[1] == 0xFF) ||
         (bytes[0] == 0xFF && bytes[1] == 0xFE)))
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Comments, CDATA sections and instructions hold no references, only characters.
    constexpr std::pair<std::string_view, std::string_view> kLiteral[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    std::size_t literalEnd = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return i;
        // U+FFFE and U+FFFF.
        if (byte == 0xEF && text.substr(i + 1, 1) == "\xBF" && i + 2 < text.size() &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return i;
        if (i < literalEnd)
            continue;
        if (byte == '<') {
            for (const auto& [open, close] : kLiteral) {
                if (text.substr(i, open.size()) == open) {
                    const std::size_t end = text.find(close, i + open.size());
                    literalEnd = end == std::string_view::npos ? text.size() : end + close.size();
                    break;
                }
            }
            continue;
        }
        if (byte != '&' || text.substr(i + 1, 1) != "#")
            continue;
        const bool hex = text.substr(i + 2, 1) == "x";
        std::size_t j = i + (hex ? 3 : 2);
        char32_t value = 0;
        const std::size_t digits = j;
        for (; j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j])); ++j) {
            const auto digit = static_cast<unsigned char>(text[j]);
            if (!hex && !std::isdigit(digit))
                break;
            const char32_t d = std::isdigit(digit) ? digit - '0' : (std::tolower(digit) - 'a' + 10);
            value = std::min<char32_t>(value * (hex ? 16 : 10) + d, 0x110000);
        }
        if (j > digits && j < text.size() && text[j] == ';' && !Utf8Text::IsXmlChar(value))
            return i;
    }
    return std::nullopt;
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
    if (const std::optional<std::size_t> forbidden = FindForbiddenCharacter(bytes)) {
        reason = Fill(Tr("A character XML does not allow (%1)"),
                      Position(bytes, static_cast<std::ptrdiff_t>(*forbidden)));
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
        document.SetName(*content.name);
    if (content.description)
        document.SetDescription(*content.description);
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
