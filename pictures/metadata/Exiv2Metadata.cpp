/*
 * Reads and edits captions, tags, orientation and camera data in XMP packets, IPTC blocks and EXIF
 * blocks by way of exiv2. The methods that parse run their work inside Guarded, which sets exiv2
 * up first and turns a throw into nullopt; inside it the block is decoded, searched by key and,
 * for a writer, encoded again. For the text readers nullopt means an unreadable block, and an
 * empty string a readable one without the value. The two caption writers first try an edit of the
 * original bytes and encode the whole block only when that fails. The XMP toolkit's global state
 * is shared by all threads, so decoding and encoding XMP take g_xmpMutex.
 */
#include "pictures/metadata/Exiv2Metadata.h"

#include "pictures/metadata/CaptionText.h"
#include "pictures/metadata/IptcRecords.h"
#include "pictures/metadata/XmpPacketText.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Keys in exiv2's form of family, group and tag. Each must be used with the key class of its own
// family (XmpKey, IptcKey or ExifKey), whose constructor throws on a key it cannot parse.
const char* const kXmpDescription = "Xmp.dc.description";
const char* const kXmpOrientation = "Xmp.tiff.Orientation";
const char* const kIptcCaption = "Iptc.Application2.Caption";
const char* const kIptcCharacterSet = "Iptc.Envelope.CharacterSet";
const char* const kExifDescription = "Exif.Image.ImageDescription";
// ISO 2022's escape for UTF-8, as IPTC's character-set record 1:90 names it.
const char* const kIptcUtf8 = "\x1b%G";

// The XMP toolkit inside exiv2 keeps global state (its namespace registry) and is not safe on
// several threads at once; every use of it goes through this lock, which the toolkit also takes
// itself (so it must let the same thread in twice) when a packet registers a namespace.
std::recursive_mutex g_xmpMutex;

// The toolkit calls this with true to lock and false to unlock. The first argument is the pointer
// given to XmpParser::initialize, null here because the mutex is a global.
void LockXmp(void*, bool lock) {
    if (lock)
        g_xmpMutex.lock();
    else
        g_xmpMutex.unlock();
}

// Once per process, before any thread uses exiv2: the XMP toolkit's own initialisation is not
// thread-safe, and exiv2's warnings about damaged files must not reach stderr (a picture that
// cannot be parsed is no failure of Vel's).
void InitialiseExiv2() {
    static std::once_flag once;
    // Threads that arrive while the first is still inside wait for it to finish, so none goes on
    // with a half-initialised toolkit.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(LockXmp, nullptr);
    });
}

// Runs exiv2 code: nullopt for anything it throws, whatever its type.
template <typename Result, typename Work> std::optional<Result> Guarded(Work&& work) {
    // The public methods reach exiv2 only through Guarded, so this one call is enough to have the
    // setup done before any decoding.
    InitialiseExiv2();
    try {
        // The work returns an optional itself, so a nullopt it chose and one made from an
        // exception look the same to the caller. Locks taken in the work are lock_guards and are
        // released when an exception passes through.
        return work();
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Exiv2::ExifData> DecodeExif(std::span<const std::uint8_t> tiff) {
    Exiv2::ExifData exif;
    // No data counts as a block without entries, not as a failure: ReadCameraRecord then gives a
    // record with blank fields instead of nullopt.
    if (tiff.empty())
        return exif;
    // exiv2 takes the size as 32 bits. A larger one would wrap in the cast below, 0x100000004
    // becoming 4, and only the first bytes would be parsed.
    if (tiff.size() > 0xFFFFFFFFu)
        return std::nullopt;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(exif, tiff.data(), static_cast<std::uint32_t>(tiff.size()));
    // The decoder reports the byte order it found in the TIFF header; an invalid one means that
    // the data is no TIFF block.
    if (order == Exiv2::invalidByteOrder)
        return std::nullopt;
    return exif;
}

std::optional<Exiv2::IptcData> DecodeIptc(std::span<const std::uint8_t> iim) {
    Exiv2::IptcData iptc;
    // An empty block is valid and has no datasets, which lets the writers start a new block from
    // nothing.
    if (iim.empty())
        return iptc;
    // The size is tested before the cast for the same reason as in DecodeExif. The parser returns
    // 0 on success.
    if (iim.size() > 0xFFFFFFFFu ||
        Exiv2::IptcParser::decode(iptc, iim.data(), static_cast<std::uint32_t>(iim.size())) != 0)
        return std::nullopt;
    return iptc;
}

// The x:xmpmeta element of a packet (or its rdf:RDF where there is none), without the
// processing instructions and padding around it; empty when it has neither.
std::string PacketCore(const std::string& packet) {
    // The outer wrappers are tried before rdf:RDF, which normally lies inside them, so the widest
    // element present is the one kept.
    for (const auto& [open, close] :
         {std::pair{"<x:xmpmeta", "</x:xmpmeta>"}, std::pair{"<x:xapmeta", "</x:xapmeta>"},
          std::pair{"<rdf:RDF", "</rdf:RDF>"}}) {
        const auto start = packet.find(open);
        const auto end = packet.rfind(close);
        // The first opening and the last closing tag are paired, and a closing tag that comes
        // before the opening one is refused. With "<rdf:RDF" at 10 and "</rdf:RDF>" (10 bytes) at
        // 100, the length is 100 + 10 - 10 = 100, which ends the copy just after the closing tag.
        if (start != std::string::npos && end != std::string::npos && end > start)
            return packet.substr(start, end + std::string_view(close).size() - start);
    }
    return {};
}

// A packet exiv2 rejects only for what lies around its XML (stray bytes in the padding, a
// damaged wrapper, as exiftool and Adobe's readers pass over) is read from its XML alone, so
// that what other programs read is what Vel reads and writes back.
std::optional<Exiv2::XmpData> DecodeXmp(const std::string& packet) {
    Exiv2::XmpData xmp;
    // A packet that is empty or all white space gives empty data, so a writer can build a first
    // packet from it.
    if (packet.find_first_not_of(" \t\r\n") == std::string::npos)
        return xmp;
    // The lock covers both attempts to decode, and is let go when the function returns.
    const std::lock_guard lock(g_xmpMutex);
    if (Exiv2::XmpParser::decode(xmp, packet) == 0)
        return xmp;
    const std::string core = PacketCore(packet);
    // The failed attempt may have left some properties behind; they must not mix with those of the
    // second.
    xmp.clear();
    // A core as long as the packet is the packet itself, so parsing it again could only fail in
    // the same way.
    if (core.empty() || core.size() == packet.size() || Exiv2::XmpParser::decode(xmp, core) != 0)
        return std::nullopt;
    return xmp;
}

bool MarkedUtf8(const Exiv2::IptcData& iptc) {
    const auto charset = iptc.findKey(Exiv2::IptcKey(kIptcCharacterSet));
    // Only the exact escape counts. A block with no character-set record, or with another one, is
    // treated as being in an older character set and its texts are converted.
    return charset != iptc.end() && charset->toString() == kIptcUtf8;
}

// EXIF's ASCII values end in NULs and are often padded with blanks to a fixed length.
std::string AsciiValue(const Exiv2::Exifdatum& datum) {
    std::string text = datum.toString();
    // The text ends at the first NUL, so "Acme\0\0" gives "Acme". Trailing blanks stay here;
    // callers that want them gone use Trimmed.
    const auto end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks has no first character to keep and becomes empty, which
    // callers take as no value.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // For "  Nova " first is 2 and last is 5, so 5 - 2 + 1 = 4 characters are kept.
    return text.substr(first, last - first + 1);
}

std::string Number(double value) {
    char text[32];
    // Four significant digits without trailing zeros: 2.8 gives "2.8" and 50.0 gives "50".
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::optional<double> RationalAt(const Exiv2::Exifdatum& datum, long index) {
    // A tag may hold fewer values than its definition asks for, so the count is checked before the
    // value is read: index 2 needs a count of at least 3.
    if (datum.count() <= index)
        return std::nullopt;
    const Exiv2::Rational value = datum.toRational(index);
    // A zero denominator gives no usable number; dividing by it would yield infinity or NaN.
    if (value.second == 0)
        return std::nullopt;
    // Both parts become doubles before the division, so 28/10 gives 2.8 and not 2.
    return static_cast<double>(value.first) / static_cast<double>(value.second);
}

std::optional<double> Coordinate(const Exiv2::ExifData& exif, const char* key, const char* refKey,
                                 char negative, double limit) {
    const auto value = exif.findKey(Exiv2::ExifKey(key));
    const auto ref = exif.findKey(Exiv2::ExifKey(refKey));
    // The numbers carry no sign; without the reference letter the hemisphere is unknown, so a lone
    // value gives no coordinate.
    if (value == exif.end() || ref == exif.end())
        return std::nullopt;
    const auto degrees = RationalAt(*value, 0);
    const auto minutes = RationalAt(*value, 1);
    const auto seconds = RationalAt(*value, 2);
    if (!degrees || !minutes || !seconds)
        return std::nullopt;
    // Degrees, minutes and seconds become decimal degrees: 51, 30 and 36 give 51 + 0.5 + 0.01 =
    // 51.51.
    double coordinate = *degrees + *minutes / 60 + *seconds / 3600;
    // The range is checked on the unsigned value, before the hemisphere sets the sign, so one
    // limit (90 or 180) serves both directions.
    if (!std::isfinite(coordinate) || coordinate < 0 || coordinate > limit)
        return std::nullopt;
    const std::string direction = Trimmed(AsciiValue(*ref));
    if (direction.empty())
        return std::nullopt;
    // The caller passes 'S' or 'W' as the negative letter: 33.5 with "S" becomes -33.5, and with
    // "N" it stays 33.5.
    if (direction[0] == negative)
        coordinate = -coordinate;
    return coordinate;
}

std::string DateTaken(const Exiv2::ExifData& exif) {
    const auto date = Exiv2::dateTimeOriginal(exif);
    if (date == exif.end())
        return {};
    std::string text = Trimmed(AsciiValue(*date));
    // "2024:06:12 14:03:22": the date's colons are EXIF's own, not a person's.
    if (text.size() >= 10 && text[4] == ':' && text[7] == ':') {
        // The example above becomes "2024-06-12 14:03:22": only the two date separators change. A
        // value of another shape is passed on as it stands.
        text[4] = '-';
        text[7] = '-';
    }
    return CaptionText::ToUtf8(text);
}

// Joins make and model without saying the make twice. "Acme" with "X1" gives "Acme X1", while
// "ACME" with "Acme X1" gives just "Acme X1".
std::string Camera(const Exiv2::ExifData& exif) {
    const auto makeAt = Exiv2::make(exif);
    const auto modelAt = Exiv2::model(exif);
    const std::string make = makeAt == exif.end() ? "" : Trimmed(AsciiValue(*makeAt));
    const std::string model = modelAt == exif.end() ? "" : Trimmed(AsciiValue(*modelAt));
    // Many cameras repeat the make in the model ("Canon" and "Canon EOS 5D").
    const bool modelNamesMake =
        !make.empty() && model.size() >= make.size() &&
        std::equal(make.begin(), make.end(), model.begin(), [](char a, char b) {
            // tolower is undefined for negative values, which a plain char above 127 can be, hence
            // the casts. The size test before std::equal keeps it from reading past the end of a
            // model shorter than the make.
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    std::string camera = model;
    // An empty model cannot begin with a non-empty make, so a file with only a make comes through
    // here and gives the make alone. With both empty the result is empty.
    if (!modelNamesMake && !make.empty())
        camera = model.empty() ? make : make + " " + model;
    return CaptionText::ToUtf8(camera);
}

// A lens stored as text is read as text; any other type goes through exiv2's print, which gets the
// whole EXIF data because the name can depend on other tags. Results such as "(123)" or "24 70"
// are dropped, while "50mm f/1.8" is kept.
std::string Lens(const Exiv2::ExifData& exif) {
    const auto lens = Exiv2::lensName(exif);
    if (lens == exif.end())
        return {};
    // A maker note's lens number is printed as its name where exiv2 knows it.
    std::string name =
        Trimmed(lens->typeId() == Exiv2::asciiString ? AsciiValue(*lens) : lens->print(&exif));
    // exiv2 prints a lens number it does not know as the number itself, or in parentheses.
    if (name.empty() || name.front() == '(' || name.find_first_not_of("0123456789 ") == name.npos)
        return {};
    return CaptionText::ToUtf8(name);
}

std::string ExposureTime(const Exiv2::ExifData& exif) {
    const auto exposure = Exiv2::exposureTime(exif);
    // exiv2's lookup may settle on a different tag, whose number need not be in seconds, so only a
    // value under this key is used.
    if (exposure == exif.end() || exposure->key() != "Exif.Photo.ExposureTime")
        return {};
    const auto seconds = RationalAt(*exposure, 0);
    // A zero or negative time is dropped here, which also keeps the division below from dividing
    // by zero.
    if (!seconds || !(*seconds > 0) || !std::isfinite(*seconds))
        return {};
    // Short times are shown as fractions: 10/1250 is 0.008, and 1 / 0.008 rounds to 125, giving
    // "1/125 s". From 0.25 up the decimal is shown, as in "0.5 s".
    if (*seconds < 0.25)
        return "1/" + Number(std::round(1 / *seconds)) + " s";
    return Number(*seconds) + " s";
}

std::string Aperture(const Exiv2::ExifData& exif) {
    const auto fNumber = exif.findKey(Exiv2::ExifKey("Exif.Photo.FNumber"));
    if (fNumber == exif.end())
        return {};
    const auto value = RationalAt(*fNumber, 0);
    if (!value || !(*value > 0) || !std::isfinite(*value))
        return {};
    // Rounded to a tenth: 1.78 becomes 17.8, then 18, then "f/1.8".
    return "f/" + Number(std::round(*value * 10) / 10);
}

std::string Iso(const Exiv2::ExifData& exif) {
    const auto iso = Exiv2::isoSpeed(exif);
    // A tag can be present with no values in it, so the count is checked before the first one is
    // read.
    if (iso == exif.end() || iso->count() == 0)
        return {};
    const long value = iso->toLong(0);
    // Zero or less says nothing about the sensitivity and is treated as no value.
    return value > 0 ? std::to_string(value) : std::string();
}

std::string FocalLength(const Exiv2::ExifData& exif) {
    const auto focal = exif.findKey(Exiv2::ExifKey("Exif.Photo.FocalLength"));
    if (focal == exif.end())
        return {};
    const auto value = RationalAt(*focal, 0);
    if (!value || !(*value > 0) || !std::isfinite(*value))
        return {};
    // Rounded to a tenth, with a whole number shown without decimals: 4.25 gives "4.3 mm" and 50.0
    // gives "50 mm".
    return Number(std::round(*value * 10) / 10) + " mm";
}

// Whether the edited packet reads as the old one did but for its x-default description, which
// reads as the text.
bool SameButTheDescription(const Exiv2::XmpData& old, const std::string& edited,
                           const std::string& text) {
    // The edited text is parsed from scratch, so an edit that exiv2 cannot read is refused like
    // one that changed something else.
    const auto now = DecodeXmp(edited);
    if (!now)
        return false;
    // Turns a packet into a list of key and value pairs without the x-default description; the
    // other languages get a key of their own, such as the description's key with "/de" added.
    const auto others = [](const Exiv2::XmpData& xmp) {
        std::vector<std::pair<std::string, std::string>> properties;
        for (const Exiv2::Xmpdatum& datum : xmp) {
            if (datum.key() == kXmpDescription && datum.typeId() == Exiv2::langAlt) {
                // This is a copy, so erasing x-default from it leaves the parsed packet alone.
                auto languages = dynamic_cast<const Exiv2::LangAltValue&>(datum.value()).value_;
                languages.erase("x-default");
                for (const auto& [language, words] : languages)
                    properties.emplace_back(datum.key() + "/" + language, words);
            } else {
                properties.emplace_back(datum.key(), datum.toString());
            }
        }
        // Sorted, so that two packets with the same properties in a different order compare equal.
        std::sort(properties.begin(), properties.end());
        return properties;
    };
    const auto description = now->findKey(Exiv2::XmpKey(kXmpDescription));
    // The type is checked first because a dynamic_cast to a reference throws when the value is of
    // another class.
    if (description == now->end() || description->typeId() != Exiv2::langAlt)
        return false;
    const auto& languages = dynamic_cast<const Exiv2::LangAltValue&>(description->value()).value_;
    const auto chosen = languages.find("x-default");
    // If the old description was plain text and not a language alternative, it stays in the old
    // list but has no partner in the new one. The lists then differ, and WithXmpDescription
    // encodes the packet again.
    return chosen != languages.end() && chosen->second == text && others(old) == others(*now);
}

// The text cut to at most `bytes` bytes, at the end of a character.
std::string CutAtCharacter(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it stands
    // before a character's first byte. For "aé" (61 C3 A9) cut to 2 bytes, index 2 is a
    // continuation and index 1 is not, leaving "a". Reading text[end] is in range because the text
    // is longer than the limit here.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Keywords live under three XMP keys, which ReadXmpTags merges and WithXmpTags writes together.
// The rating has two; the percent form is read only when the plain one yields no rating.
const char* const kXmpRating = "Xmp.xmp.Rating";
const char* const kXmpLabel = "Xmp.xmp.Label";
const char* const kXmpSubject = "Xmp.dc.subject";
const char* const kXmpHierarchicalSubject = "Xmp.lr.hierarchicalSubject";
const char* const kXmpTagsList = "Xmp.digiKam.TagsList";
const char* const kXmpPercentRating = "Xmp.MicrosoftPhoto.Rating";
const char* const kIptcKeywords = "Iptc.Application2.Keywords";
// digiKam joins the levels of its tags with "/".
constexpr char kTagsListSeparator = '/';

// Each item of an XMP array (or the one text of a simple property).
std::vector<std::string> XmpItems(const Exiv2::XmpData& xmp, const char* key) {
    std::vector<std::string> items;
    const auto found = xmp.findKey(Exiv2::XmpKey(key));
    if (found == xmp.end())
        return items;
    // Only the three array types hold separate items; for any other type the whole value is taken
    // as a single item.
    if (found->typeId() != Exiv2::xmpBag && found->typeId() != Exiv2::xmpSeq &&
        found->typeId() != Exiv2::xmpAlt) {
        items.push_back(found->toString());
        return items;
    }
    for (long i = 0; i < found->count(); ++i)
        items.push_back(found->toString(i));
    return items;
}

void SetXmpArray(Exiv2::XmpData& xmp, const char* key, Exiv2::TypeId type,
                 const std::vector<std::string>& items) {
    // XmpData::add does not check for duplicates, so the old property must go first or the key
    // would be there twice.
    const auto existing = xmp.findKey(Exiv2::XmpKey(key));
    if (existing != xmp.end())
        xmp.erase(existing);
    // With no items the property stays removed, so no empty array is written.
    if (items.empty())
        return;
    Exiv2::XmpArrayValue value(type);
    // Each read appends one item to the array value, so the items keep their order. add then
    // stores a clone, so the local value may go out of scope.
    for (const std::string& item : items)
        value.read(item);
    xmp.add(Exiv2::XmpKey(key), &value);
}

void SetXmpText(Exiv2::XmpData& xmp, const char* key, const std::string& text) {
    // Erasing first also drops the old value's type; otherwise the new text would be read into
    // whatever kind of value was there. An empty text just removes the property.
    const auto existing = xmp.findKey(Exiv2::XmpKey(key));
    if (existing != xmp.end())
        xmp.erase(existing);
    if (!text.empty())
        xmp[key] = text;
}

std::optional<std::string> EncodeXmp(const Exiv2::XmpData& xmp) {
    std::string encoded;
    // Encoding goes through the same toolkit as decoding, so it needs the same lock.
    const std::lock_guard lock(g_xmpMutex);
    if (Exiv2::XmpParser::encode(encoded, xmp, Exiv2::XmpParser::useCompactFormat) != 0)
        return std::nullopt;
    return encoded;
}

// Marking the block UTF-8 would misread every other text it holds in the old character set:
// those become UTF-8 too.
void MarkUtf8(Exiv2::IptcData& iptc) {
    // In a block already marked UTF-8 the texts need no conversion, so the loop is skipped.
    // Otherwise only datasets of string type are converted; dates, times and binary data keep
    // their values.
    if (!MarkedUtf8(iptc)) {
        for (Exiv2::Iptcdatum& datum : iptc) {
            if (datum.typeId() == Exiv2::string)
                datum.setValue(CaptionText::ToUtf8(datum.toString()));
        }
    }
    // Set after the loop, so it replaces whatever the conversion made of an older character-set
    // record.
    iptc[kIptcCharacterSet] = std::string(kIptcUtf8);
}

std::optional<std::vector<std::uint8_t>> EncodeIptc(const Exiv2::IptcData& iptc) {
    const Exiv2::DataBuf encoded = Exiv2::IptcParser::encode(iptc);
    // Both callers run MarkUtf8 first, so the block holds at least the character-set record, and
    // an empty result counts as a failure.
    if (encoded.size_ <= 0)
        return std::nullopt;
    // The buffer frees its memory when the function returns, so the bytes are copied out.
    return std::vector<std::uint8_t>(encoded.pData_, encoded.pData_ + encoded.size_);
}

// The percent Windows stores for a rating (none for a reject or no rating).
std::string PercentOf(int rating) {
    static constexpr std::array<int, 6> kPercent = {0, 1, 25, 50, 75, 99};
    // The rating is the index into the table: 3 gives "50" and 5 gives "99". It must not exceed 5.
    // Zero and below give an empty string, which SetXmpText takes as an order to remove the
    // property.
    return rating > 0 ? std::to_string(kPercent[static_cast<std::size_t>(rating)]) : "";
}

} // namespace

std::optional<std::string> Exiv2Metadata::XmpDescription(const std::string& packet) {
    return Guarded<std::string>([&]() -> std::optional<std::string> {
        const auto xmp = DecodeXmp(packet);
        if (!xmp)
            return std::nullopt;
        const auto description = xmp->findKey(Exiv2::XmpKey(kXmpDescription));
        if (description == xmp->end())
            return std::string();
        // A description stored as a plain property has no languages to choose from, so its text is
        // taken as it is.
        if (description->typeId() != Exiv2::langAlt)
            return CaptionText::WithLineFeeds(description->toString());
        const auto& languages = dynamic_cast<const Exiv2::LangAltValue&>(description->value());
        const auto chosen = languages.value_.find("x-default");
        // x-default is preferred; without it the first language in the map's order is used, so a
        // caption held only in a named language is still found.
        if (chosen != languages.value_.end())
            return CaptionText::WithLineFeeds(chosen->second);
        if (languages.value_.empty())
            return std::string();
        return CaptionText::WithLineFeeds(languages.value_.begin()->second);
    });
}

std::optional<std::string> Exiv2Metadata::IptcCaption(std::span<const std::uint8_t> iim) {
    return Guarded<std::string>([&]() -> std::optional<std::string> {
        const auto iptc = DecodeIptc(iim);
        if (!iptc)
            return std::nullopt;
        const auto caption = iptc->findKey(Exiv2::IptcKey(kIptcCaption));
        if (caption == iptc->end())
            return std::string();
        const std::string bytes = caption->toString();
        // The character-set mark decides how the bytes are read: marked text is used as it is, and
        // unmarked text is converted. Line ends are made uniform after that.
        return CaptionText::WithLineFeeds(MarkedUtf8(*iptc) ? bytes : CaptionText::ToUtf8(bytes));
    });
}

bool Exiv2Metadata::IsIptcUtf8(std::span<const std::uint8_t> iim) {
    return Guarded<bool>([&]() -> std::optional<bool> {
               const auto iptc = DecodeIptc(iim);
               // An unreadable block and an unmarked one both answer false, so the caller cannot
               // tell them apart here.
               return iptc && MarkedUtf8(*iptc);
           })
        .value_or(false);
}

std::optional<std::string> Exiv2Metadata::ExifDescription(std::span<const std::uint8_t> tiff) {
    return Guarded<std::string>([&]() -> std::optional<std::string> {
        const auto exif = DecodeExif(tiff);
        if (!exif)
            return std::nullopt;
        const auto description = exif->findKey(Exiv2::ExifKey(kExifDescription));
        if (description == exif->end())
            return std::string();
        // The value is cut at its NUL before it is converted, so padding behind the text does not
        // reach the result.
        return CaptionText::WithLineFeeds(CaptionText::ToUtf8(AsciiValue(*description)));
    });
}

std::optional<CameraRecord> Exiv2Metadata::ReadCameraRecord(std::span<const std::uint8_t> tiff) {
    return Guarded<CameraRecord>([&]() -> std::optional<CameraRecord> {
        const auto exif = DecodeExif(tiff);
        if (!exif)
            return std::nullopt;
        // Each field is filled on its own and stays blank when its tag is missing or unusable, so
        // one bad tag does not cost the others. Only a failed decode or an exception loses the
        // whole record.
        CameraRecord record;
        record.dateTaken = DateTaken(*exif);
        record.camera = Camera(*exif);
        record.lens = Lens(*exif);
        record.exposureTime = ExposureTime(*exif);
        record.aperture = Aperture(*exif);
        record.iso = Iso(*exif);
        record.focalLength = FocalLength(*exif);
        const auto latitude =
            Coordinate(*exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S', 90);
        const auto longitude = Coordinate(*exif, "Exif.GPSInfo.GPSLongitude",
                                          "Exif.GPSInfo.GPSLongitudeRef", 'W', 180);
        // A latitude without a longitude is no place, so the position is set only when both are
        // valid.
        if (latitude && longitude)
            record.position = CameraRecord::Position{*latitude, *longitude};
        return record;
    });
}

std::optional<std::string> Exiv2Metadata::WithXmpDescription(const std::string& packet,
                                                             const std::string& text) {
    return Guarded<std::string>([&]() -> std::optional<std::string> {
        auto xmp = DecodeXmp(packet);
        if (!xmp)
            return std::nullopt;
        // The packet's own text with only the description changed, when exiv2 reads every other
        // property of it as before: a packet serialised again would have other programs' values
        // in exiv2's forms.
        if (const auto edited = XmpPacketText::WithDescription(packet, text)) {
            if (SameButTheDescription(*xmp, *edited, text))
                return edited;
        }
        // The existing languages are copied before the property is erased. With "x-default" and
        // "de" present, only "x-default" is replaced and "de" is written back unchanged. An old
        // description that was plain text is dropped.
        Exiv2::LangAltValue languages;
        const auto existing = xmp->findKey(Exiv2::XmpKey(kXmpDescription));
        if (existing != xmp->end()) {
            if (existing->typeId() == Exiv2::langAlt)
                languages = dynamic_cast<const Exiv2::LangAltValue&>(existing->value());
            xmp->erase(existing);
        }
        languages.value_["x-default"] = text;
        xmp->add(Exiv2::XmpKey(kXmpDescription), &languages);
        return EncodeXmp(*xmp);
    });
}

std::optional<int> Exiv2Metadata::XmpOrientation(const std::string& packet) {
    return Guarded<int>([&]() -> std::optional<int> {
        const auto xmp = DecodeXmp(packet);
        if (!xmp)
            return std::nullopt;
        const auto orientation = xmp->findKey(Exiv2::XmpKey(kXmpOrientation));
        // 0 says that the packet is readable but gives no orientation, which keeps it apart from
        // the nullopt of an unreadable packet.
        if (orientation == xmp->end() || orientation->count() == 0)
            return 0;
        const long value = orientation->toLong(0);
        // A value outside 1 to 8, such as 9, is reported as 0, the same as none.
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
    });
}

std::optional<std::string> Exiv2Metadata::WithXmpOrientation(const std::string& packet,
                                                             int orientation) {
    return Guarded<std::string>([&]() -> std::optional<std::string> {
        auto xmp = DecodeXmp(packet);
        if (!xmp)
            return std::nullopt;
        const auto existing = xmp->findKey(Exiv2::XmpKey(kXmpOrientation));
        if (existing != xmp->end())
            xmp->erase(existing);
        // An orientation of 0 leaves the property removed, matching the 0 that XmpOrientation
        // gives for none.
        if (orientation != 0)
            (*xmp)[kXmpOrientation] = std::to_string(orientation);
        return EncodeXmp(*xmp);
    });
}

std::optional<Exiv2Metadata::Preview>
Exiv2Metadata::LargestJpegPreview(std::span<const std::uint8_t> tiffFile) {
    // Only TIFF files, which exiv2 reads with the same parser as every EXIF block Vel hands it.
    const bool tiff =
        tiffFile.size() >= 4 &&
        ((tiffFile[0] == 'I' && tiffFile[1] == 'I' && tiffFile[2] == 42 && tiffFile[3] == 0) ||
         (tiffFile[0] == 'M' && tiffFile[1] == 'M' && tiffFile[2] == 0 && tiffFile[3] == 42));
    // open takes the length as a long, which has 32 bits on some platforms; this limit is the
    // largest such value.
    if (!tiff || tiffFile.size() > 0x7FFFFFFFu)
        return std::nullopt;
    return Guarded<Preview>([&]() -> std::optional<Preview> {
        auto image = Exiv2::ImageFactory::open(tiffFile.data(), static_cast<long>(tiffFile.size()));
        if (!image.get())
            return std::nullopt;
        {
            // Reading may parse an XMP packet the file holds.
            const std::lock_guard lock(g_xmpMutex);
            image->readMetadata();
        }
        // The preview manager works from the image it is given, so the metadata must have been
        // read before and the image must outlive it.
        Exiv2::PreviewManager previews(*image);
        const Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
        // The list comes smallest first.
        for (auto at = list.rbegin(); at != list.rend(); ++at) {
            if (at->mimeType_ != "image/jpeg")
                continue;
            const Exiv2::PreviewImage preview = previews.getPreviewImage(*at);
            // A JPEG needs at least its two-byte start and end markers, so anything under four
            // bytes is passed over for the next smaller preview.
            if (preview.size() < 4)
                continue;
            // The bytes are copied because the preview object lives only for this turn of the
            // loop. The orientation starts at 1, upright, for files without the tag.
            Preview found{{preview.pData(), preview.pData() + preview.size()}, 1};
            const auto orientation =
                image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
            if (orientation != image->exifData().end() && orientation->count() > 0) {
                const long value = orientation->toLong(0);
                // The value comes from the TIFF file's own main tag, not from the preview's data;
                // outside 1 to 8 it falls back to 1.
                found.orientation = value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            }
            return found;
        }
        return std::nullopt;
    });
}

// Gives the caption as WithIptcCaption will store it, so a caller can compare a stored caption
// with a longer text.
std::string Exiv2Metadata::IptcCaptionOf(const std::string& text) {
    return CutAtCharacter(text, kIptcCaptionBytes);
}

std::optional<std::vector<std::uint8_t>>
Exiv2Metadata::WithIptcCaption(std::span<const std::uint8_t> iim, const std::string& text) {
    return Guarded<std::vector<std::uint8_t>>([&]() -> std::optional<std::vector<std::uint8_t>> {
        // The block is decoded even when the byte edit below would do, so a block exiv2 cannot
        // read is refused before anything is changed.
        auto iptc = DecodeIptc(iim);
        if (!iptc)
            return std::nullopt;
        // Every other dataset keeps its bytes where they are: encoded again, a time without a
        // zone would gain one.
        if (!iim.empty()) {
            // When the edit is not possible the code goes on to encode the whole block. An empty
            // block has no datasets to keep and goes there directly.
            if (auto edited = IptcRecords::WithCaption(iim, IptcCaptionOf(text)))
                return edited;
        }
        // Marking the block UTF-8 would misread every other text it holds in the old
        // character set: those become UTF-8 too.
        MarkUtf8(*iptc);
        (*iptc)[kIptcCaption] = IptcCaptionOf(text);
        return EncodeIptc(*iptc);
    });
}

std::optional<Exiv2Metadata::XmpTags> Exiv2Metadata::ReadXmpTags(const std::string& packet) {
    return Guarded<XmpTags>([&]() -> std::optional<XmpTags> {
        const auto xmp = DecodeXmp(packet);
        if (!xmp)
            return std::nullopt;
        XmpTags tags;
        if (const auto rating = xmp->findKey(Exiv2::XmpKey(kXmpRating)); rating != xmp->end())
            tags.rating = PictureTags::RatingFromText(rating->toString());
        const auto percent = xmp->findKey(Exiv2::XmpKey(kXmpPercentRating));
        // The percent rating is only a fallback, so a plain rating that could be read wins when
        // the two disagree.
        if (!tags.rating && percent != xmp->end()) {
            const std::string text = percent->toString();
            char* end = nullptr;
            const long number = std::strtol(text.c_str(), &end, 10);
            // end still at the start means that no digits were found. Text after the number is
            // ignored, so "75 x" counts as 75, and numbers outside 0 to 100 are dropped.
            if (end != text.c_str() && number >= 0 && number <= 100)
                tags.rating = PictureTags::RatingFromPercent(static_cast<int>(number));
        }
        if (const auto label = xmp->findKey(Exiv2::XmpKey(kXmpLabel)); label != xmp->end()) {
            const auto known = PictureTags::LabelFromName(label->toString());
            // A label name that is not recognised leaves the field unset, as does one that means
            // no label.
            if (known && *known != ColourLabel::None)
                tags.label = known;
        }
        std::vector<std::string> paths = XmpItems(*xmp, kXmpHierarchicalSubject);
        // These paths use a separator of their own, so they pass through CleanKeyword before
        // joining the hierarchical ones.
        for (const std::string& path : XmpItems(*xmp, kXmpTagsList))
            paths.push_back(PictureTags::CleanKeyword(path, kTagsListSeparator));
        tags.keywords = PictureTags::MergeKeywords(XmpItems(*xmp, kXmpSubject), paths);
        return tags;
    });
}

std::optional<std::vector<std::string>>
Exiv2Metadata::IptcKeywords(std::span<const std::uint8_t> iim) {
    return Guarded<std::vector<std::string>>([&]() -> std::optional<std::vector<std::string>> {
        const auto iptc = DecodeIptc(iim);
        if (!iptc)
            return std::nullopt;
        const bool utf8 = MarkedUtf8(*iptc);
        std::vector<std::string> words;
        // IPTC stores each keyword as a dataset of its own under the same key. findKey would give
        // only the first, so the whole block is walked.
        for (const Exiv2::Iptcdatum& datum : *iptc) {
            if (datum.key() != kIptcKeywords)
                continue;
            const std::string bytes = datum.toString();
            words.push_back(utf8 ? bytes : CaptionText::ToUtf8(bytes));
        }
        return words;
    });
}

std::optional<std::string>
Exiv2Metadata::WithXmpTags(const std::string& packet, const PictureTags& tags,
                           const std::optional<std::vector<std::string>>& keywordOrder) {
    return Guarded<std::string>([&]() -> std::optional<std::string> {
        auto xmp = DecodeXmp(packet);
        if (!xmp)
            return std::nullopt;
        // 0 removes the property. A negative rating is written as its number here, while PercentOf
        // gives an empty string for it and the percent property goes.
        SetXmpText(*xmp, kXmpRating, tags.rating != 0 ? std::to_string(tags.rating) : "");
        // The percent form is kept in step only where the packet already has it; it is not added
        // to other packets.
        if (xmp->findKey(Exiv2::XmpKey(kXmpPercentRating)) != xmp->end())
            SetXmpText(*xmp, kXmpPercentRating, PercentOf(tags.rating));
        SetXmpText(*xmp, kXmpLabel, PictureTags::LabelName(tags.label));
        // Without a keyword order the three keyword properties stay as they were, and only the
        // rating and label change.
        if (!keywordOrder)
            return EncodeXmp(*xmp);
        const auto setInHeldOrder = [&](const char* key, Exiv2::TypeId type,
                                        const std::vector<std::string>& items) {
            // The items now under this key come first and the given order after them, so the
            // file's own order leads. They must be read before SetXmpArray erases the property.
            std::vector<std::string> held = XmpItems(*xmp, key);
            held.insert(held.end(), keywordOrder->begin(), keywordOrder->end());
            SetXmpArray(*xmp, key, type, PictureTags::InHeldOrder(held, items));
        };
        setInHeldOrder(kXmpSubject, Exiv2::xmpBag, PictureTags::LevelWords(tags.keywords));
        setInHeldOrder(kXmpHierarchicalSubject, Exiv2::xmpBag, tags.keywords);
        std::vector<std::string> tagsList;
        // digiKam could only take a "/" within a level for one more level.
        for (const std::string& keyword : tags.keywords) {
            // A keyword with "/" in one of its levels is left out of this list alone; the other
            // two properties still carry it.
            if (keyword.find(kTagsListSeparator) == std::string::npos)
                tagsList.push_back(PictureTags::WithSeparator(keyword, kTagsListSeparator));
        }
        setInHeldOrder(kXmpTagsList, Exiv2::xmpSeq, tagsList);
        return EncodeXmp(*xmp);
    });
}

// Gives a keyword as WithIptcKeywords will store it, cut to IPTC's length at the end of a
// character.
std::string Exiv2Metadata::IptcKeywordOf(const std::string& word) {
    return CutAtCharacter(word, kIptcKeywordBytes);
}

std::optional<std::vector<std::uint8_t>>
Exiv2Metadata::WithIptcKeywords(std::span<const std::uint8_t> iim,
                                const std::vector<std::string>& words) {
    return Guarded<std::vector<std::uint8_t>>([&]() -> std::optional<std::vector<std::uint8_t>> {
        auto iptc = DecodeIptc(iim);
        if (!iptc)
            return std::nullopt;
        // This must come before the new words are added: they are not meant to be converted, and
        // the conversion would pass over them too.
        MarkUtf8(*iptc);
        for (auto datum = iptc->begin(); datum != iptc->end();) {
            // erase returns the position after the removed dataset, so the loop steps forward only
            // when nothing was erased; consecutive keywords are all found.
            if (datum->key() == kIptcKeywords)
                datum = iptc->erase(datum);
            else
                ++datum;
        }
        // One dataset is added per word, in the given order. An empty list leaves the block
        // without keywords.
        for (const std::string& word : words) {
            Exiv2::StringValue value(IptcKeywordOf(word));
            iptc->add(Exiv2::IptcKey(kIptcKeywords), &value);
        }
        return EncodeIptc(*iptc);
    });
}
