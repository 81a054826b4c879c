/*
 * Turns a catalogue document into the complete text of its XML file, in memory. Serialise lets
 * BuildTree fill a pugixml document through TreeBuilder, with the line breaks and tabs added as
 * text nodes of their own, then saves that tree unformatted behind a fixed prolog. The first step
 * that fails is logged where it happens and ends the build, and Serialise then returns nullopt, so
 * a caller gets no half-built catalogue.
 */
#include "catalogue/CatalogueWriter.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/Utf8Text.h"

#include <pugixml.hpp>

namespace {

// Serialise puts this in front of the tree and later compares the output's size with its length,
// so both places must use the same constant.
constexpr const char* kProlog = "<?xml version='1.0'?>\n"
                                "<?xml-stylesheet type='text/xsl' href='/scripts/pictures.xsl'?>\n";

class StringWriter final : public pugi::xml_writer {
public:
    // pugixml may deliver the output in several pieces, so each is appended; assigning would also
    // lose the prolog already in text.
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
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

    // The whitespace becomes a sibling in front of the new element, not part of its value:
    // "\n\t\t", "Name" and "a" give a line break, two tabs and <Name>a</Name>.
    bool AppendTextElement(pugi::xml_node parent, const char* whitespace, const char* name,
                           const std::string& value) {
        if (!AppendWhitespace(parent, whitespace))
            return false;
        pugi::xml_node element = AppendElement(parent, name);
        if (!element)
            return false;
        // No text node is needed for an empty value: Serialise saves with
        // format_no_empty_element_tags, so the childless element still comes out as <Name></Name>.
        if (value.empty())
            return true;
        pugi::xml_node text = element.append_child(pugi::node_pcdata);
        if (!text) {
            LogCallFailed("element.append_child(node_pcdata)", debuglog::kNodeNotCreated);
            return false;
        }
        // set_value copies the characters into the document's memory, so the temporary converted
        // string may end with this statement.
        if (!text.set_value(Utf8Text::ToXmlText(value).c_str())) {
            LogCallFailed("text.set_value(value)", debuglog::kValueNotSet);
            return false;
        }
        return true;
    }
};

bool BuildTree(const CVelDoc& document, pugi::xml_document& dom) {
    TreeBuilder build;
    pugi::xml_node root = build.AppendElement(dom, "Pictures");
    if (!root || !build.AppendWhitespace(root, "\n\t"))
        return false;

    pugi::xml_node catalogue = build.AppendElement(root, "Document");
    // The || chain runs left to right and stops at the first failure, so its order is the order of
    // the nodes in the file. The last two line breaks belong to the root and leave a blank line
    // after </Document>.
    if (!catalogue || !build.AppendTextElement(catalogue, "\n\t\t", "Name", document.m_strName) ||
        !build.AppendTextElement(catalogue, "\n\t\t", "Description", document.m_strDescription) ||
        !build.AppendWhitespace(catalogue, "\n\t") || !build.AppendWhitespace(root, "\n") ||
        !build.AppendWhitespace(root, "\n"))
        return false;

    for (int index = 0; index < document.GetPictureCount(); ++index) {
        const CPicture* picture = document.GetPicture(index);
        // Skipped before its tab is added, so a missing picture leaves no trace in the layout.
        if (!picture)
            continue;
        if (!build.AppendWhitespace(root, "\t"))
            return false;
        pugi::xml_node element = build.AppendElement(root, "Picture");
        if (!element ||
            !build.AppendTextElement(element, "\n\t\t", "FileName", picture->GetBaseName()) ||
            !build.AppendTextElement(element, "\n\t\t", "Description", picture->GetDescription()) ||
            !build.AppendTextElement(element, "\n\t\t", "ImageName", picture->GetImageName()) ||
            !build.AppendTextElement(element, "\n\t\t", "Thumb100", picture->GetThumb100Path()) ||
            !build.AppendTextElement(element, "\n\t\t", "Thumb400", picture->GetThumb400Path()) ||
            !build.AppendWhitespace(element, "\n\t") || !build.AppendWhitespace(root, "\n") ||
            !build.AppendWhitespace(root, "\n"))
            return false;
    }
    return build.AppendWhitespace(root, "\n");
}

} // namespace

std::optional<std::string> CatalogueWriter::Serialise(const CVelDoc& document) {
    pugi::xml_document dom;
    if (!BuildTree(document, dom))
        return std::nullopt;
    StringWriter writer;
    writer.text = kProlog;
    // Raw: the whitespace is in the tree already. The two instructions are written above, in the
    // quoting the file has always had, so pugixml must not add a declaration of its own.
    dom.save(writer, "",
             pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
             pugi::encoding_utf8);
    // save returns nothing, so failure is told from the size: a tree with a root element must add
    // something to the prolog.
    if (writer.text.size() == std::char_traits<char>::length(kProlog)) {
        LogCallFailed("dom.save(writer)", debuglog::kSerialiseFailed);
        return std::nullopt;
    }
    // Raw format writes no line break after </Pictures>, so the file's last one is added by hand.
    writer.text += "\n";
    return writer.text;
}
