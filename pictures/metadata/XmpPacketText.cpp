/*
 * Sets the description in an XMP packet by searching and splicing its text, without an XML parser.
 * WithDescription first finds the prefix bound to Dublin Core, then replaces the text of an
 * existing property or adds a new one, and lastly evens out the size through the padding. A layout
 * the searches do not recognise gives nullopt instead of a guess. The helpers take the packet by
 * value, so a refused attempt leaves the caller's packet untouched.
 */
#include "pictures/metadata/XmpPacketText.h"

#include <string_view>

namespace {

constexpr std::string_view kDcNamespace = "http://purl.org/dc/elements/1.1/";

// Quotes stay as they are, because the result is placed between tags and not inside an attribute
// value.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The prefix the packet binds to Dublin Core ("dc" nearly always); empty when it binds none,
// nullopt when "dc" is bound to something else and no other prefix is Dublin Core's.
std::optional<std::string> DublinCorePrefix(const std::string& packet) {
    for (const char quote : {'"', '\''}) {
        const std::string value = "=" + std::string(1, quote) + std::string(kDcNamespace) + quote;
        const auto at = packet.find(value);
        if (at == std::string::npos)
            continue;
        const auto start = packet.rfind("xmlns:", at);
        if (start == std::string::npos)
            return std::nullopt;
        // The prefix lies between "xmlns:" and the equals sign. With the match of "xmlns:" at 10
        // and the equals sign at 18, two characters from 16 are taken: "dc".
        return packet.substr(start + 6, at - start - 6);
    }
    // AddDescription would bind "dc" itself, which must not clash with a binding to another
    // namespace.
    if (packet.find("xmlns:dc=") != std::string::npos)
        return std::nullopt;
    return std::string();
}

// The end of the start tag that begins at `at` ('>' included); npos when it does not close.
std::size_t StartTagEnd(const std::string& packet, std::size_t at) {
    // A '>' may stand inside a quoted attribute value, so it ends the tag only outside quotes. The
    // opening quote is remembered because the other kind may appear within the value.
    char quote = 0;
    for (std::size_t i = at; i < packet.size(); ++i) {
        if (quote) {
            if (packet[i] == quote)
                quote = 0;
        } else if (packet[i] == '"' || packet[i] == '\'') {
            quote = packet[i];
        } else if (packet[i] == '>') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// Sets the x-default rdf:li inside an existing description element, or adds one.
std::optional<std::string> SetInDescription(std::string packet, const std::string& prefix,
                                            const std::string& text) {
    const std::string open = "<" + prefix + ":description";
    const std::string close = "</" + prefix + ":description>";
    const auto start = packet.find(open);
    // With two such elements it would be unclear which one to change, so both are left alone.
    if (start == std::string::npos || packet.find(open, start + 1) != std::string::npos)
        return std::nullopt;
    const auto openEnd = StartTagEnd(packet, start);
    const auto end = packet.find(close, start);
    // The end lies one past '>', so a '/' two before it marks an element that closes itself and
    // has no content to edit.
    if (openEnd == std::string::npos || end == std::string::npos || end < openEnd ||
        packet[openEnd - 2] == '/')
        return std::nullopt;
    const std::string body = packet.substr(openEnd, end - openEnd);
    const auto alt = body.find("<rdf:Alt");
    if (alt == std::string::npos)
        return std::nullopt;
    const auto altEnd = StartTagEnd(body, alt);
    if (altEnd == std::string::npos || body[altEnd - 2] == '/')
        return std::nullopt;
    for (const char quote : {'"', '\''}) {
        const std::string language =
            "xml:lang=" + std::string(1, quote) + "x-default" + std::string(1, quote);
        const auto lang = body.find(language);
        if (lang == std::string::npos)
            continue;
        // The item is the nearest rdf:li before the language attribute. It must start inside the
        // rdf:Alt, have content, and end its start tag no more than 200 bytes beyond the start of
        // the attribute.
        const auto li = body.rfind("<rdf:li", lang);
        const auto liEnd = li == std::string::npos ? li : StartTagEnd(body, li);
        const auto liClose = body.find("</rdf:li>", lang);
        if (li == std::string::npos || li < altEnd || liEnd == std::string::npos ||
            liClose == std::string::npos || body[liEnd - 2] == '/' || liEnd > lang + 200)
            return std::nullopt;
        // Offsets found in the body count from openEnd. With openEnd 500, liEnd 60 and liClose 65,
        // the five bytes at 560 are replaced.
        packet.replace(openEnd + liEnd, liClose - liEnd, Escaped(text));
        return packet;
    }
    // The new item goes before those of other languages, since XMP puts the default first.
    packet.insert(openEnd + altEnd,
                  "<rdf:li xml:lang=\"x-default\">" + Escaped(text) + "</rdf:li>");
    return packet;
}

// Adds the description as the first property of the first rdf:Description element.
std::optional<std::string> AddDescription(std::string packet, std::string prefix,
                                          const std::string& text) {
    // The search is case-sensitive, so rdf:Description does not match. A description under any
    // prefix, as element or attribute, stops the addition, which could otherwise create the
    // property twice.
    if (packet.find(":description") != std::string::npos)
        return std::nullopt;
    const auto start = packet.find("<rdf:Description");
    if (start == std::string::npos)
        return std::nullopt;
    const auto end = StartTagEnd(packet, start);
    if (end == std::string::npos || packet[end - 2] == '/')
        return std::nullopt;
    std::size_t insertAt = end;
    if (prefix.empty()) {
        prefix = "dc";
        const std::string binding = " xmlns:dc=\"" + std::string(kDcNamespace) + "\"";
        packet.insert(end - 1, binding);
        // The binding goes in before the '>', which moves the content along. With end 300 and a
        // binding of 44 bytes, the property is inserted at 344.
        insertAt += binding.size();
    }
    packet.insert(insertAt, "<" + prefix + ":description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                                Escaped(text) + "</rdf:li></rdf:Alt></" + prefix + ":description>");
    return packet;
}

// The packet as long as it was, where the padding before its trailer allows.
void KeepSize(std::string& packet, std::size_t size) {
    const auto trailer = packet.rfind("<?xpacket end");
    if (trailer == std::string::npos)
        return;
    std::size_t padding = trailer;
    while (padding > 0 && (packet[padding - 1] == ' ' || packet[padding - 1] == '\n'))
        --padding;
    if (packet.size() > size) {
        // Whole lines of padding go first, then spaces; the line feed before the trailer stays.
        const std::size_t spare = trailer - padding > 0 ? trailer - padding - 1 : 0;
        // With ten spaces and a line feed as padding and 30 bytes too many, spare is 10 and the
        // packet stays 20 bytes longer.
        const std::size_t cut = std::min(spare, packet.size() - size);
        packet.erase(padding, cut);
    } else if (packet.size() < size && trailer > padding) {
        packet.insert(padding, size - packet.size(), ' ');
    }
}

} // namespace

std::optional<std::string> XmpPacketText::WithDescription(const std::string& packet,
                                                          const std::string& text) {
    const auto prefix = DublinCorePrefix(packet);
    if (!prefix)
        return std::nullopt;
    auto edited = prefix->empty() ? AddDescription(packet, *prefix, text)
                                  : SetInDescription(packet, *prefix, text);
    // This can succeed only when the prefix is bound but no description exists yet; AddDescription
    // refuses a packet whose existing description could not be edited.
    if (!edited && !prefix->empty())
        edited = AddDescription(packet, *prefix, text);
    if (!edited)
        return std::nullopt;
    KeepSize(*edited, packet.size());
    return edited;
}
