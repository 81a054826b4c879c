#pragma once

#include <optional>
#include <string>

// An XMP packet's text edited where the description stands, every other byte as it was: a
// toolkit that parses and serialises the packet again writes other programs' values in its own
// forms (dates with nanoseconds and no zone, structures as attributes). Only the plain layouts
// are edited: dc:description as an rdf:Alt of rdf:li elements, or none at all in an
// rdf:Description element; anything else gives nullopt, for the caller to write another way.
class XmpPacketText {
public:
    // The packet with dc:description's x-default text set (added when it has none), the
    // padding before the closing processing instruction shortened or lengthened so that the
    // packet keeps its size where it can.
    static std::optional<std::string> WithDescription(const std::string& packet,
                                                      const std::string& text);
};
