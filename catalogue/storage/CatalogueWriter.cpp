#include "catalogue/storage/CatalogueWriter.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/DebugLog.h"
#include "catalogue/text/Utf8Text.h"

#include <pugixml.hpp>
#include <string_view>

namespace {

constexpr const char* kProlog = "<?xml version='1.0'?>\n"
                                "<?xml-stylesheet type='text/xsl' href='/scripts/pictures.xsl'?>\n";

// Collects the text, writing each carriage return as a character reference: a reader turns a raw
// CR (alone or before a line feed) into a line feed, and the text would not read back as it was
// (a file name holding a CR would never find its description again). Only the values can hold a
// CR; the layout is line feeds and tabs.
class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        const std::string_view chunk(static_cast<const char*>(data), size);
        for (std::size_t start = 0; start < chunk.size();) {
            const std::size_t cr = chunk.find('\r', start);
            text.append(chunk.substr(start, cr == std::string_view::npos ? cr : cr - start));
            if (cr == std::string_view::npos)
                break;
            text.append("&#13;");
            start = cr + 1;
        }
    }
    std::string text;
};

// Builds the tree; each step is false when pugixml could not make the node (out of memory).
class TreeBuilder {
public:
    bool AppendWhitespace(pugi::xml_node parent, const char* whitespace) {
        pugi::xml_node text = parent.append_child(pugi::node_pcdata);
        if (!text) {
            LogCallFailed("parent.append_child(node_pcdata)", debuglog::kNodeNotCreated);
            return false;
        }
        if (!text.set_value(whitespace)) {
            LogCallFailed("text.set_value(whitespace)", debuglog::kValueNotSet);
            return false;
        }
        return true;
    }

    pugi::xml_node AppendElement(pugi::xml_node parent, const char* name) {
        pugi::xml_node element = parent.append_child(name);
        if (!element)
            LogCallFailed("parent.append_child(name)", debuglog::kNodeNotCreated);
        return element;
    }

    bool AppendTextElement(pugi::xml_node parent, const char* whitespace, const char* name,
                           const std::string& value) {
        if (!AppendWhitespace(parent, whitespace))
            return false;
        pugi::xml_node element = AppendElement(parent, name);
        if (!element)
            return false;
        if (value.empty())
            return true;
        pugi::xml_node text = element.append_child(pugi::node_pcdata);
        if (!text) {
            LogCallFailed("element.append_child(node_pcdata)", debuglog::kNodeNotCreated);
            return false;
        }
        // Most values are plain ASCII; copying each through the cleaner took a fifth of a save.
        const bool plain = Utf8Text::IsPlainXmlText(value);
        if (!text.set_value(plain ? value.c_str() : Utf8Text::ToXmlText(value).c_str())) {
            LogCallFailed("text.set_value(value)", debuglog::kValueNotSet);
            return false;
        }
        return true;
    }
};

// The tags a picture has, each set one in its element; none for a picture without them.
bool AppendTags(TreeBuilder& build, pugi::xml_node element, const PictureTags& tags) {
    if (tags.rating != 0 &&
        !build.AppendTextElement(element, "\n\t\t", "Rating", std::to_string(tags.rating)))
        return false;
    if (tags.label != ColourLabel::None &&
        !build.AppendTextElement(element, "\n\t\t", "Label", PictureTags::LabelName(tags.label)))
        return false;
    for (const std::string& keyword : tags.keywords) {
        if (!build.AppendTextElement(element, "\n\t\t", "Keyword", keyword))
            return false;
    }
    return true;
}

bool BuildTree(const CatalogueContent& content, pugi::xml_document& dom) {
    TreeBuilder build;
    pugi::xml_node root = build.AppendElement(dom, "Pictures");
    if (!root || !build.AppendWhitespace(root, "\n\t"))
        return false;

    pugi::xml_node catalogue = build.AppendElement(root, "Document");
    if (!catalogue ||
        !build.AppendTextElement(catalogue, "\n\t\t", "Name", content.name.value_or("")) ||
        !build.AppendTextElement(catalogue, "\n\t\t", "Description",
                                 content.description.value_or("")) ||
        !build.AppendWhitespace(catalogue, "\n\t") || !build.AppendWhitespace(root, "\n") ||
        !build.AppendWhitespace(root, "\n"))
        return false;

    for (const CatalogueEntry& entry : content.pictures) {
        if (!build.AppendWhitespace(root, "\t"))
            return false;
        pugi::xml_node element = build.AppendElement(root, "Picture");
        if (!element || !build.AppendTextElement(element, "\n\t\t", "FileName", entry.fileName) ||
            !build.AppendTextElement(element, "\n\t\t", "Description", entry.description) ||
            !build.AppendTextElement(element, "\n\t\t", "ImageName", entry.imageName) ||
            !build.AppendTextElement(element, "\n\t\t", "Thumb100", entry.thumb100) ||
            !build.AppendTextElement(element, "\n\t\t", "Thumb400", entry.thumb400) ||
            !AppendTags(build, element, entry.tags) || !build.AppendWhitespace(element, "\n\t") ||
            !build.AppendWhitespace(root, "\n") || !build.AppendWhitespace(root, "\n"))
            return false;
    }
    return build.AppendWhitespace(root, "\n");
}

} // namespace

std::optional<std::string> CatalogueWriter::Serialise(const CVelDoc& document) {
    return Serialise(CatalogueContent::Of(document));
}

std::optional<std::string> CatalogueWriter::Serialise(const CatalogueContent& content) {
    pugi::xml_document dom;
    if (!BuildTree(content, dom))
        return std::nullopt;
    StringWriter writer;
    // The text's size known beforehand: a string doubling its way to 30 MB spent a third of a
    // save copying and faulting in pages.
    std::size_t size = 256;
    for (const CatalogueEntry& entry : content.pictures) {
        size += 160 + entry.fileName.size() + entry.description.size() + entry.imageName.size() +
                entry.thumb100.size() + entry.thumb400.size();
        for (const std::string& keyword : entry.tags.keywords)
            size += 24 + keyword.size();
    }
    writer.text.reserve(size);
    writer.text = kProlog;
    // Raw: the whitespace is in the tree already. The two instructions are written above, in the
    // quoting the file has always had, so pugixml must not add a declaration of its own.
    dom.save(writer, "",
             pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
             pugi::encoding_utf8);
    if (writer.text.size() == std::char_traits<char>::length(kProlog)) {
        LogCallFailed("dom.save(writer)", debuglog::kSerialiseFailed);
        return std::nullopt;
    }
    writer.text += "\n";
    return writer.text;
}
