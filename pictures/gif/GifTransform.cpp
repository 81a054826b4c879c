#include "pictures/gif/GifTransform.h"

#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/gif/GifHandle.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace {

constexpr const char* kOutOfMemory = N_("There is not enough memory to turn this picture.");
constexpr const char* kColoursOutsideTable =
    N_("The GIF file cannot be turned without changing it: a frame uses colour numbers that its "
       "colour table cannot hold.");
constexpr const char* kBeyondGifPositions =
    N_("The GIF file cannot be turned without changing it: a frame would lie beyond the largest "
       "position a GIF can hold.");

// Where the screen descriptor's flags (colour table present, its size, colour resolution) lie.
constexpr std::size_t kScreenFlagsOffset = 10;
constexpr std::int64_t kLargestGifWord = 65535;

// Positions and sizes in a type wide enough for any sum of two GIF words, so nothing wraps.
struct Rect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Where a rectangle of the screen goes when the whole screen is transformed.
Rect MapRect(const Rect& r, std::int64_t screenWidth, std::int64_t screenHeight,
             Transformation transformation) {
    switch (transformation) {
    case Transformation::Rotate90:
        return {screenHeight - r.top - r.height, r.left, r.height, r.width};
    case Transformation::Rotate180:
        return {screenWidth - r.left - r.width, screenHeight - r.top - r.height, r.width, r.height};
    case Transformation::Rotate270:
        return {r.top, screenWidth - r.left - r.width, r.height, r.width};
    case Transformation::FlipX:
        return {screenWidth - r.left - r.width, r.top, r.width, r.height};
    case Transformation::FlipY:
        return {r.left, screenHeight - r.top - r.height, r.width, r.height};
    }
    return r;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const std::int64_t left = std::max(a.left, b.left);
    const std::int64_t top = std::max(a.top, b.top);
    const std::int64_t right = std::min(a.left + a.width, b.left + b.width);
    const std::int64_t bottom = std::min(a.top + a.height, b.top + b.height);
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

bool FitsGifWords(const Rect& r) {
    for (const std::int64_t value : {r.left, r.top, r.width, r.height})
        if (value < 0 || value > kLargestGifWord)
            return false;
    return true;
}

TransformFailure GifFailure(int code) {
    if (code == D_GIF_ERR_NOT_ENOUGH_MEM || code == E_GIF_ERR_NOT_ENOUGH_MEM)
        return {0, Tr(kOutOfMemory)};
    const char* text = GifErrorString(code);
    return {0, text ? text : Tr("The GIF file cannot be read.")};
}

using Step = std::optional<TransformFailure>;

Step CopyExtension(GifFileType* in, GifFileType* out) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(in, &code, &block) != GIF_OK)
        return GifFailure(in->Error);
    // An extension without any data block says nothing, and giflib's own whole-file reader reads
    // on past its end, taking the next record for its data: it is left out.
    if (!block)
        return std::nullopt;
    if (EGifPutExtensionLeader(out, code) != GIF_OK)
        return GifFailure(out->Error);
    while (block) {
        if (EGifPutExtensionBlock(out, block[0], block + 1) != GIF_OK)
            return GifFailure(out->Error);
        if (DGifGetExtensionNext(in, &block) != GIF_OK)
            return GifFailure(in->Error);
    }
    if (EGifPutExtensionTrailer(out) != GIF_OK)
        return GifFailure(out->Error);
    return std::nullopt;
}

// The part of a frame that lies on the logical screen: all that a decoder shows of it. Kept row
// by row as the file gives the rows, so memory grows with the pixels read, never with the size a
// frame's descriptor merely claims.
struct VisibleFrame {
    Rect area; // on the screen; empty when the frame lies wholly outside it
    std::vector<std::vector<GifPixelType>> rows;
    int largestIndex = 0;
};

Step ReadVisibleFrame(GifFileType* in, const Rect& screen, VisibleFrame& frame) {
    const GifImageDesc& desc = in->Image;
    frame.area = Intersect({desc.Left, desc.Top, desc.Width, desc.Height}, screen);
    frame.rows.resize(static_cast<std::size_t>(frame.area.height));
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (const int row : GifStoredRowOrder(desc.Height, desc.Interlace)) {
        // Every row is read, so the rows stay in step, even those outside the screen.
        if (DGifGetLine(in, line.data(), desc.Width) != GIF_OK)
            return GifFailure(in->Error);
        const std::int64_t y = desc.Top + row - frame.area.top;
        if (frame.area.IsEmpty() || y < 0 || y >= frame.area.height)
            continue;
        const auto first = line.begin() + (frame.area.left - desc.Left);
        const auto last = first + frame.area.width;
        frame.rows[static_cast<std::size_t>(y)].assign(first, last);
        frame.largestIndex = std::max<int>(frame.largestIndex, *std::max_element(first, last));
    }
    return std::nullopt;
}

// Row y of the turned width x height frame: the inverse transformation takes each pixel back
// along a straight line through the rows as read.
void GatherRow(const VisibleFrame& frame, Transformation transformation, std::int64_t width,
               std::int64_t height, std::int64_t y, std::vector<GifPixelType>& line) {
    const Transformation back = Inverse(transformation);
    const Rect first = MapRect({0, y, 1, 1}, width, height, back);
    const Rect second = MapRect({1, y, 1, 1}, width, height, back);
    const std::int64_t stepX = second.left - first.left;
    const std::int64_t stepY = second.top - first.top;
    for (std::int64_t x = 0; x < width; ++x)
        line[static_cast<std::size_t>(x)] =
            frame.rows[static_cast<std::size_t>(first.top + x * stepY)]
                      [static_cast<std::size_t>(first.left + x * stepX)];
}

// giflib takes a frame's code size from a colour table and refuses a frame without any. A file
// that has none gets, in the place of the screen's table (written with the screen descriptor,
// never again), one just deep enough for the frame's colour numbers; the file keeps no table.
bool SetCodeSizeWithoutTable(GifFileType* out, int largestIndex) {
    int bits = 1;
    while ((1 << bits) <= largestIndex)
        ++bits;
    if (out->SColorMap && out->SColorMap->BitsPerPixel == bits)
        return true;
    ColorMapObject* depth = GifMakeMapObject(1 << bits, nullptr);
    if (!depth)
        return false;
    GifFreeMapObject(out->SColorMap);
    out->SColorMap = depth;
    return true;
}

Step PutFrame(GifFileType* in, GifFileType* out, const VisibleFrame& frame, const Rect& screen,
              Transformation transformation) {
    const GifImageDesc& desc = in->Image;
    const Rect turnedScreen = MapRect(screen, screen.width, screen.height, transformation);
    // A frame wholly outside the screen shows nothing, but its delay and disposal still count:
    // it stays a frame, of one pixel, just past the turned screen's corner.
    const Rect placed = frame.area.IsEmpty()
                            ? Rect{turnedScreen.width, turnedScreen.height, 1, 1}
                            : MapRect(frame.area, screen.width, screen.height, transformation);
    if (!FitsGifWords(placed))
        return TransformFailure{0, Tr(kBeyondGifPositions)};
    // The encoder keeps as many bits of each colour number as the frame's table needs (at least
    // two) and drops the rest, which would change the picture.
    const ColorMapObject* table = desc.ColorMap ? desc.ColorMap : in->SColorMap;
    if (table && frame.largestIndex >= (1 << std::max(2, table->BitsPerPixel)))
        return TransformFailure{0, Tr(kColoursOutsideTable)};
    if (!table && !SetCodeSizeWithoutTable(out, frame.largestIndex))
        return GifFailure(E_GIF_ERR_NOT_ENOUGH_MEM);
    // giflib forgets, without freeing it, the copy it made of the previous frame's own palette
    // when a frame has none: free it first, or every such frame leaks it.
    if (!desc.ColorMap && out->Image.ColorMap) {
        GifFreeMapObject(out->Image.ColorMap);
        out->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(out, static_cast<int>(placed.left), static_cast<int>(placed.top),
                         static_cast<int>(placed.width), static_cast<int>(placed.height),
                         desc.Interlace, desc.ColorMap) != GIF_OK)
        return GifFailure(out->Error);
    std::vector<GifPixelType> line(static_cast<std::size_t>(placed.width), 0);
    // The rows go out in the order the frame's interlace flag says they are stored.
    for (const int y : GifStoredRowOrder(static_cast<int>(placed.height), desc.Interlace)) {
        if (!frame.area.IsEmpty())
            GatherRow(frame, transformation, placed.width, placed.height, y, line);
        if (EGifPutLine(out, line.data(), static_cast<int>(placed.width)) != GIF_OK)
            return GifFailure(out->Error);
    }
    return std::nullopt;
}

Step TurnFrame(GifFileType* in, GifFileType* out, const Rect& screen,
               Transformation transformation) {
    if (DGifGetImageDesc(in) != GIF_OK)
        return GifFailure(in->Error);
    if (in->Image.Width <= 0 || in->Image.Height <= 0)
        return GifFailure(D_GIF_ERR_IMAGE_DEFECT);
    VisibleFrame frame;
    if (Step failure = ReadVisibleFrame(in, screen, frame))
        return failure;
    return PutFrame(in, out, frame, screen, transformation);
}

// Tells how far a long turn has come, once it has taken long enough to be worth telling.
class TurnProgress {
public:
    TurnProgress(const std::string& name, std::chrono::milliseconds after)
        : m_name(name), m_after(after), m_started(std::chrono::steady_clock::now()) {}
    ~TurnProgress() {
        if (m_shown)
            ShowProgress({});
    }
    TurnProgress(const TurnProgress&) = delete;
    TurnProgress& operator=(const TurnProgress&) = delete;

    void FrameDone(double fractionRead) {
        if (m_name.empty() || std::chrono::steady_clock::now() - m_started < m_after)
            return;
        m_shown = true;
        ShowProgress(Fill(Tr("Turning %1: %2 %"), m_name,
                          std::to_string(static_cast<int>(fractionRead * 100))));
    }

private:
    const std::string& m_name;
    std::chrono::milliseconds m_after;
    std::chrono::steady_clock::time_point m_started;
    bool m_shown = false;
};

// Reads and writes one record at a time: only the frame being turned is ever decoded.
TransformResult Turn(std::span<const std::uint8_t> gif, Transformation transformation,
                     const std::string& name, std::chrono::milliseconds progressAfter) {
    TurnProgress progress(name, progressAfter);
    const GifReader reader(gif);
    if (!reader.IsValid())
        return GifFailure(D_GIF_ERR_NOT_GIF_FILE);
    GifFileType* in = reader.Get();
    // The screen keeps its size (its sides swapped by a quarter turn); frames are clipped to it.
    const Rect screen{0, 0, in->SWidth, in->SHeight};
    const Rect turnedScreen = MapRect(screen, screen.width, screen.height, transformation);

    std::vector<std::uint8_t> bytes;
    GifWriter writer(bytes);
    if (!writer.IsValid())
        return GifFailure(E_GIF_ERR_NOT_ENOUGH_MEM);
    GifFileType* out = writer.Get();
    // The version the file names ("GIF87a" or "GIF89a") stays.
    EGifSetGifVersion(out, gif[4] == '9');
    out->AspectByte = in->AspectByte;
    if (EGifPutScreenDesc(out, static_cast<int>(turnedScreen.width),
                          static_cast<int>(turnedScreen.height), in->SColorResolution,
                          in->SBackGroundColor, in->SColorMap) != GIF_OK)
        return GifFailure(out->Error);
    if (writer.RanOutOfMemory())
        return TransformFailure{0, Tr(kOutOfMemory)};
    // giflib writes its own table size into the flags of a screen without a table; the file's
    // stay, as decoders size their default palette by them.
    bytes[kScreenFlagsOffset] = gif[kScreenFlagsOffset];

    int frames = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(in, &type) != GIF_OK)
            return GifFailure(in->Error);
        if (type == TERMINATE_RECORD_TYPE)
            break;
        Step failure;
        if (type == EXTENSION_RECORD_TYPE) {
            failure = CopyExtension(in, out);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            failure = TurnFrame(in, out, screen, transformation);
            ++frames;
            progress.FrameDone(reader.GetFractionRead());
        }
        if (failure)
            return *failure;
    }
    if (frames == 0)
        return GifFailure(D_GIF_ERR_NO_IMAG_DSCR);
    int error = 0;
    if (EGifCloseFile(writer.Release(), &error) != GIF_OK)
        return GifFailure(error);
    if (writer.RanOutOfMemory())
        return TransformFailure{0, Tr(kOutOfMemory)};
    return bytes;
}

} // namespace

TransformResult GifTransform::Transform(std::span<const std::uint8_t> gif,
                                        Transformation transformation, const std::string& name,
                                        std::chrono::milliseconds progressAfter) {
    try {
        return Turn(gif, transformation, name, progressAfter);
    } catch (const std::bad_alloc&) {
        return TransformFailure{0, Tr(kOutOfMemory)};
    }
}

std::optional<TransformFailure> GifTransform::ApplyToFile(const std::string& path,
                                                          std::span<const std::uint8_t> gif,
                                                          Transformation transformation) {
    return ReplaceWithResult(path, Transform(gif, transformation, FileNameOf(path)));
}
