/*
 * Keeps the orientation of a RAW in an XMP sidecar beside it, so a turn never rewrites the RAW
 * itself. Reading tries the sidecar at PictureMetadata::SidecarPath first and the one named
 * without the extension second, while writing only touches the first. Turn can hand out a
 * Reversal, which Reverse later needs to undo that turn.
 */
#include "pictures/raw/RawSidecar.h"

#include "framework/Translation.h"
#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/metadata/Exiv2Metadata.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/raw/RawFile.h"

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

// No sidecar comes near this; a larger file is not read.
constexpr std::int64_t kMaxSidecarSize = std::int64_t{16} << 20;

// Lightroom's name for the sidecar: the picture's name without its extension, then ".xmp".
std::string BaseNameSidecar(const std::string& rawPath) {
    // A dot counts only after the last slash: "/a/b.CR2" gives "/a/b.xmp", but "/a.d/b" has no
    // extension and gives "/a.d/b.xmp".
    const std::size_t slash = rawPath.rfind('/');
    const std::size_t dot = rawPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return rawPath + ".xmp";
    return rawPath.substr(0, dot) + ".xmp";
}

// The packet of a sidecar, or the errno of reading it (ENOENT when there is none).
int ReadPacket(const std::string& path, std::string& packet) {
    std::vector<std::uint8_t> bytes;
    const int code = ReadWholeFile(path, bytes, kMaxSidecarSize);
    packet.assign(bytes.begin(), bytes.end());
    return code;
}

// 0 stands for a missing or unreadable sidecar as well as one without an orientation, so the
// caller can go on to its next source.
int OrientationIn(const std::string& sidecar) {
    std::string packet;
    if (ReadPacket(sidecar, packet) != 0)
        return 0;
    return Exiv2Metadata::XmpOrientation(packet).value_or(0);
}

// As RawImage shows the file: LibRaw's orientation, or for a file LibRaw cannot read, the EXIF
// tag of its first directory, where its preview's comes from.
int OwnOrientation(const std::string& rawPath) {
    const RawFile file(rawPath);
    if (file.IsValid())
        return file.GetFacts().orientation;
    constexpr std::size_t kHead = 256 * 1024;
    std::vector<std::uint8_t> head;
    return ReadFileStart(rawPath, head, kHead) == 0 ? ExifOrientation::ReadExif(head) : 1;
}

// The code is 0 because no system call failed; the text carries the reason instead.
TransformFailure Damaged(const std::string& sidecar) {
    return {0, Fill(Tr("The sidecar %1 holds no XMP Vel can read."), sidecar)};
}

std::optional<TransformFailure> WritePacket(const std::string& sidecar, const std::string& packet,
                                            int orientation, std::string* written) {
    const auto changed = Exiv2Metadata::WithXmpOrientation(packet, orientation);
    if (!changed)
        return Damaged(sidecar);
    if (const int code = AtomicFile::Write(sidecar, *changed))
        return TransformFailure{code, {}};
    // Reached only once the file is written, so the caller never gets a packet that is not on
    // disk.
    if (written)
        *written = *changed;
    return std::nullopt;
}

} // namespace

int RawSidecar::ReadOrientation(const std::string& rawPath) {
    if (const int own = OrientationIn(PictureMetadata::SidecarPath(rawPath)))
        return own;
    return OrientationIn(BaseNameSidecar(rawPath));
}

std::optional<TransformFailure> RawSidecar::Turn(const std::string& rawPath,
                                                 Transformation transformation, Reversal* made) {
    const std::string sidecar = PictureMetadata::SidecarPath(rawPath);
    std::string packet;
    const int read = ReadPacket(sidecar, packet);
    // A missing sidecar is no failure here: the turn goes on with an empty packet and creates the
    // file.
    if (read != 0 && read != ENOENT)
        return TransformFailure{read, {}};
    if (read == 0 && IsReadOnlyFile(sidecar))
        return TransformFailure{EACCES, {}};
    // This is what the sidecar itself held, which may differ from the orientation shown, since
    // that can come from the other sidecar or from the RAW. Reverse has to put back this value.
    const auto before = Exiv2Metadata::XmpOrientation(packet);
    if (!before)
        return Damaged(sidecar);
    // The turn is added to what the user sees: a clockwise quarter turn of a picture shown with
    // orientation 6 stores 3.
    int shown = ReadOrientation(rawPath);
    if (shown == 0)
        shown = OwnOrientation(rawPath);
    Reversal reversal{*before, read == ENOENT, {}};
    if (auto failure = WritePacket(sidecar, packet, Orientation::Compose(transformation, shown),
                                   &reversal.written))
        return failure;
    if (made)
        *made = std::move(reversal);
    return std::nullopt;
}

std::optional<TransformFailure> RawSidecar::Reverse(const std::string& rawPath,
                                                    const Reversal& reversal) {
    const std::string sidecar = PictureMetadata::SidecarPath(rawPath);
    std::string packet;
    // Unlike in Turn, a missing sidecar is a failure here, as there is nothing left to reverse.
    if (const int read = ReadPacket(sidecar, packet))
        return TransformFailure{read, {}};
    if (IsReadOnlyFile(sidecar))
        return TransformFailure{EACCES, {}};
    // The file is deleted only if the turn created it and its bytes are still those written then.
    // If anything has changed since, just the orientation is put back and the other edits stay.
    if (reversal.created && packet == reversal.written) {
        if (const int code = DeleteFileChecked(sidecar))
            return TransformFailure{code, {}};
        return std::nullopt;
    }
    return WritePacket(sidecar, packet, reversal.orientationBefore, nullptr);
}
