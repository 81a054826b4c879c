/*
 * Renders a catalogue as one HTML string and writes it to the catalogue's folder, keeping a page
 * without Vel's generator tag unless told to replace it. Publish and UpdateIfPublished first ask
 * OwnerOf about the target, then call Write, which under OnlyVels probes again before it hands the
 * rendered text to AtomicFile. Names and descriptions enter the markup through EscapeText, and
 * file names enter links through EncodeUrlSegment. No state is kept between calls: the tag inside
 * the file is what marks a page as published.
 */
#include "catalogue/gallery/GalleryPage.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/GalleryStyle.h"
#include "catalogue/PictureOrder.h"
#include "catalogue/text/Utf8Text.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The tag that marks a page as Vel's, so that a page someone else wrote is never replaced
// unasked.
constexpr std::string_view kGeneratorTag = R"(<meta name="generator" content="Vel">)";
// The tag stands in the head, before any picture; a page is never read further than this.
constexpr std::size_t kOwnerProbeBytes = 8192;

// Follows symbolic links, so a link to a regular file counts; a stat that fails for whatever
// reason counts as no file.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string PageTitle(const CVelDoc& document) {
    if (!document.GetName().empty())
        return document.GetName();
    // A catalogue without a name is titled after its folder, and the whole directory path stands
    // in when that gives no name.
    const std::string folder = FileNameOf(document.GetDirectory());
    return folder.empty() ? document.GetDirectory() : folder;
}

// Name order, as the list shows the pictures.
std::vector<const CPicture*> PicturesInNameOrder(const CVelDoc& document) {
    std::vector<const CPicture*> pictures;
    // The count is of slots, not pictures: an empty slot yields null and is passed over. The
    // pointers are borrowed from the document, so the list is good only while the document stays
    // unchanged.
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        if (const CPicture* picture = document.GetPicture(slot))
            pictures.push_back(picture);
    }
    std::ranges::sort(pictures, [](const CPicture* left, const CPicture* right) {
        return PictureOrder::ComparePictures(left, right) < 0;
    });
    return pictures;
}

void AppendFigure(std::string& page, const CPicture& picture) {
    const std::string imageName = picture.GetImageName();
    const std::string shownName = GalleryPage::EscapeText(imageName);
    // The link is the bare encoded name, relative to the page, so it resolves only because the
    // page lies in the same folder as the pictures.
    page += "<figure>\n<a href=\"" + GalleryPage::EncodeUrlSegment(imageName) + "\">";
    const std::string thumbnail = picture.GetThumbFullPath(CPicture::kThumb400);
    // Checked on disk at each rendering: a picture whose thumbnail is absent shows its name as the
    // link text instead of a broken image.
    if (IsRegularFile(thumbnail)) {
        page += "<img src=\"" + std::string(CPicture::kThumb400) + "/" +
                GalleryPage::EncodeUrlSegment(FileNameOf(thumbnail)) + "\" alt=\"" + shownName +
                "\" loading=\"lazy\">";
    } else {
        page += "<span class=\"missing\">" + shownName + "</span>";
    }
    page += "</a>\n";
    if (picture.GetDescription().empty())
        page += "<figcaption class=\"file\">" + shownName + "</figcaption>\n";
    else
        page +=
            "<figcaption>" + GalleryPage::EscapeText(picture.GetDescription()) + "</figcaption>\n";
    page += "</figure>\n";
}

} // namespace

std::string GalleryPage::EscapeText(std::string_view text) {
    // The loop escapes what ToXmlText returns, not the raw input. Quotes are replaced along with
    // the angle brackets because the result also goes inside the double-quoted alt attribute; a &
    // becomes &amp; in one pass, so the entities added here are not escaped again.
    const std::string clean = Utf8Text::ToXmlText(text);
    std::string escaped;
    escaped.reserve(clean.size());
    for (const char c : clean) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        case '\r':
            break; // CR LF is one line break; a lone CR would be a parse error's cousin
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Works on bytes, not characters: "a b.jpg" becomes "a%20b.jpg", and a UTF-8 "é" (C3 A9) becomes
// "%C3%A9". A "/" becomes "%2F", so the result stays one segment; callers add the separators
// themselves.
std::string GalleryPage::EncodeUrlSegment(std::string_view bytes) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, a byte above 0x7F would be negative, and the shift below would
        // index before the start of kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        // A leading "." stays encoded too: "..", or a name a server hides, can never be read as
        // a path step.
        if (unreserved && !(byte == '.' && encoded.empty())) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string GalleryPage::Render(const CVelDoc& document) {
    const std::string title = EscapeText(PageTitle(document));
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    // Must stay ahead of the title and other text of variable length: OwnerOf reads only the first
    // kOwnerProbeBytes, and a tag beyond them would make Vel's own page look like someone else's.
    page += std::string(kGeneratorTag) + "\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + title + "</title>\n<style>\n";
    page += kGalleryStyle;
    page += "</style>\n</head>\n<body>\n<header>\n<h1>" + title + "</h1>\n";
    if (!document.GetDescription().empty())
        page += "<p>" + EscapeText(document.GetDescription()) + "</p>\n";
    page += "</header>\n<main>\n";
    for (const CPicture* picture : PicturesInNameOrder(document))
        AppendFigure(page, *picture);
    page += "</main>\n</body>\n</html>\n";
    return page;
}

std::string GalleryPage::PathOf(const CVelDoc& document) {
    return JoinPath(document.GetDirectory(), kFileName);
}

GalleryPage::Owner GalleryPage::OwnerOf(const std::string& path) {
    struct stat entry {};
    // lstat looks at the entry itself, so even a link to one of Vel's pages is SomeoneElse. Only
    // ENOENT means the place is free; an error such as EACCES leaves the owner unknown and is
    // treated as a foreign page.
    if (::lstat(path.c_str(), &entry) != 0)
        return errno == ENOENT ? Owner::Nobody : Owner::SomeoneElse;
    if (!S_ISREG(entry.st_mode))
        return Owner::SomeoneElse;
    // O_NONBLOCK and O_NOFOLLOW: whatever replaced the file since the lstat, a FIFO or a link
    // must not make the probe hang or read elsewhere.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Owner::SomeoneElse;
    std::string head(kOwnerProbeBytes, '\0');
    std::size_t filled = 0;
    struct stat opened {};
    // Asked again of the open descriptor, since the path may have come to name another file after
    // the lstat. When this fails, nothing is read and the answer is SomeoneElse.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        while (filled < head.size()) {
            // A read may deliver less than asked, so the loop goes on until the buffer is full,
            // the file ends or an error other than EINTR comes. Bytes read before such an error
            // are still searched for the tag.
            const ssize_t count = ::read(fd, head.data() + filled, head.size() - filled);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            filled += static_cast<std::size_t>(count);
        }
    }
    ::close(fd);
    // Cuts the unused zero bytes off; an empty file leaves an empty string, which holds no tag and
    // so belongs to SomeoneElse.
    head.resize(filled);
    return head.find(kGeneratorTag) == std::string::npos ? Owner::SomeoneElse : Owner::Vel;
}

int GalleryPage::Write(const CVelDoc& document, Replace replace) {
    const std::string path = PathOf(document);
    // Replace::Always skips the probe altogether. The page is rendered only after this check has
    // passed.
    if (replace == Replace::OnlyVels && OwnerOf(path) == Owner::SomeoneElse)
        return EEXIST;
    return AtomicFile::Write(path, Render(document));
}

namespace {

// Returns false in every case, so that callers can end with "code == 0 ||
// ReportWriteFailure(...)".
bool ReportWriteFailure(const std::string& path, int code) {
    std::string message = Fill(Tr("Could not write the web page: %1"), path) + "\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
    return false;
}

} // namespace

bool GalleryPage::UpdateIfPublished(const CVelDoc& document) {
    const std::string path = PathOf(document);
    // Nobody and SomeoneElse both mean that no page of Vel's is here to keep in step, which is not
    // a failure.
    if (OwnerOf(path) != Owner::Vel)
        return true;
    // OnlyVels probes once more, so a foreign page that appeared since the check above is refused
    // with EEXIST and reported.
    const int code = Write(document, Replace::OnlyVels);
    return code == 0 || ReportWriteFailure(path, code);
}

bool GalleryPage::Publish(const CVelDoc& document) {
    const std::string path = PathOf(document);
    // Only a Yes to the question raises this to Always. If no foreign page was found, Write still
    // refuses one that turns up before its own probe.
    Replace replace = Replace::OnlyVels;
    if (OwnerOf(path) == Owner::SomeoneElse) {
        if (ShowPrompt(Fill(Tr("The folder already holds a web page that Vel did not write:\n%1\n\n"
                               "Replace it?"),
                            path),
                       PromptButtons::YesNo) != PromptAnswer::Yes)
            return false;
        replace = Replace::Always;
    }
    const int code = Write(document, replace);
    return code == 0 || ReportWriteFailure(path, code);
}
