/*
 * Plays a GIF from memory, building each picture on one screen that frames draw over. The bytes
 * are walked twice: Survey first collects every frame's place, timing and disposal without
 * decoding pixels, then Advance decodes one image per call through a reader that only moves
 * forward. Each Advance disposes of the frame shown, draws the next and, after the last, starts
 * again with a new reader and a clear screen. m_nFrame ties the two walks together, as it indexes
 * the surveyed frame that belongs to the image being decoded.
 */
#include "pictures/gif/GifAnimation.h"

#include "pictures/imaging/Image.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDisposeToBackground = 2;
constexpr int kDisposeToPrevious = 3;
// Browsers show a frame that asks for no time, or 10 ms, for 100 ms; so does Vel, or such a
// file would spin as fast as the screen can draw.
constexpr int kShortestDelayCentiseconds = 2;
constexpr int kDefaultDelayMs = 100;

// Reads the extension the reader is at, block by block; calls take(code, block) for each.
template <class Take> bool ReadExtension(GifFileType* gif, Take take) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    // Only the first block carries an extension's header or name, so callers need to tell it from
    // the data blocks that follow.
    bool first = true;
    while (block) {
        take(code, block, first);
        first = false;
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

} // namespace

// Gives null when no frame is found or the screen is too large. The screen starts clear with no
// frame drawn; the first Advance draws frame 0.
std::unique_ptr<GifAnimation> GifAnimation::FromBytes(std::vector<std::uint8_t> bytes) {
    auto animation = std::make_unique<GifAnimation>(std::move(bytes));
    if (!animation->Survey())
        return nullptr;
    const std::int64_t screen = std::int64_t{animation->m_width} * animation->m_height;
    // A frame that disposes to previous keeps a second copy of the screen, so the area counts
    // twice: 1000 by 800 needs a budget of 1,600,000 pixels.
    if (screen <= 0 || 2 * screen > Image::GetPixelBudget())
        return nullptr;
    animation->m_screen.width = animation->m_width;
    animation->m_screen.height = animation->m_height;
    animation->m_screen.pixels.assign(static_cast<std::size_t>(screen) * 3, 0);
    // Clear until a frame draws there, as browsers show it.
    animation->m_screen.alpha.assign(static_cast<std::size_t>(screen), 0);
    return animation;
}

GifAnimation::GifAnimation(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

// A read error ends the walk but keeps the frames found so far, so a file damaged after its third
// frame still plays three.
bool GifAnimation::Survey() {
    const GifReader reader(m_bytes);
    if (!reader.IsValid())
        return false;
    GifFileType* gif = reader.Get();
    m_width = gif->SWidth;
    m_height = gif->SHeight;
    Frame next;
    bool netscape = false;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type == EXTENSION_RECORD_TYPE) {
            const bool read = ReadExtension(gif, [&](int code, GifByteType* block, bool first) {
                // block[0] is the length and the data starts at block[1]. A packed byte of 0x09
                // gives disposal 2 with transparency on; delay bytes 0x2C 0x01 give 300
                // centiseconds.
                if (code == GRAPHICS_EXT_FUNC_CODE && first && block[0] >= 4) {
                    next.disposal = (block[1] >> 2) & 7;
                    next.delayCentiseconds = block[2] | (block[3] << 8);
                    next.transparentIndex = (block[1] & 1) ? block[4] : -1;
                } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
                    netscape = block[0] >= 11 && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
                } else if (code == APPLICATION_EXT_FUNC_CODE && netscape && block[0] >= 3 &&
                           block[1] == 1) {
                    // The file counts repeats after the first play, so 2 becomes 3 plays, while 0,
                    // which means endless, stays 0.
                    const int repetitions = block[2] | (block[3] << 8);
                    m_playCount = repetitions == 0 ? 0 : repetitions + 1;
                    netscape = false;
                }
            });
            if (!read)
                break;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK)
                break;
            next.left = gif->Image.Left;
            next.top = gif->Image.Top;
            next.width = gif->Image.Width;
            next.height = gif->Image.Height;
            // The pixels are skipped as compressed blocks, never decoded here.
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif, &codeSize, &block) != GIF_OK)
                break;
            bool complete = true;
            while (block) {
                if (DGifGetCodeNext(gif, &block) != GIF_OK) {
                    complete = false;
                    break;
                }
            }
            // A frame cut off in the file still counts: its rows up to the cut are shown.
            if (next.width > 0 && next.height > 0)
                m_frames.push_back(next);
            // An extension's timing, disposal and transparency apply to the one image after it and
            // must not carry over to the next.
            next = Frame();
            if (!complete)
                break;
        }
    }
    return m_width > 0 && m_height > 0 && !m_frames.empty();
}

int GifAnimation::GetDelayMs() const {
    if (m_nFrame < 0)
        return 0;
    const int delay = m_frames[static_cast<std::size_t>(m_nFrame)].delayCentiseconds;
    // A delay of 0 or 1 gives 100 ms; 2 gives 20 ms.
    return delay < kShortestDelayCentiseconds ? kDefaultDelayMs : delay * 10;
}

// Sets the colour bytes to the value and makes the area clear, cut to the screen: a frame at
// column 8, 5 wide, on a screen 10 wide touches columns 8 and 9.
void GifAnimation::Fill(const Frame& frame, std::uint8_t value) {
    const int left = std::max(0, frame.left);
    const int right = std::min(m_width, frame.left + frame.width);
    for (int y = std::max(0, frame.top); y < std::min(m_height, frame.top + frame.height); ++y) {
        if (right <= left)
            continue;
        std::memset(m_screen.pixels.data() + (static_cast<std::size_t>(y) * m_width + left) * 3,
                    value, static_cast<std::size_t>(right - left) * 3);
        std::memset(m_screen.alpha.data() + static_cast<std::size_t>(y) * m_width + left, 0,
                    static_cast<std::size_t>(right - left));
    }
}

// Stops just before the image's pixel data, with its descriptor in gif->Image for DrawImage.
// Extensions are passed over because Survey has already kept what they say.
bool GifAnimation::SeekImage() {
    GifFileType* gif = m_reader->Get();
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(gif, &type) == GIF_OK) {
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) == GIF_OK;
        if (type == TERMINATE_RECORD_TYPE)
            return false;
        if (type == EXTENSION_RECORD_TYPE && !ReadExtension(gif, [](int, GifByteType*, bool) {}))
            return false;
    }
    return false;
}

// The order matters: dispose of the old frame, restart if needed, save the screen, then draw. On
// false the reader is gone, so the next call begins again at frame 0.
bool GifAnimation::Advance() {
    // What the frame shown asked to leave behind.
    if (m_nFrame >= 0) {
        const Frame& shown = m_frames[static_cast<std::size_t>(m_nFrame)];
        if (shown.disposal == kDisposeToBackground)
            Fill(shown, 0);
        else if (shown.disposal == kDisposeToPrevious && !m_beforeFrame.pixels.empty())
            m_screen = m_beforeFrame;
    }
    int next = m_nFrame + 1;
    // With three frames, m_nFrame 2 makes next 3, which wraps to 0 and counts one restart; the
    // very first start is not counted.
    if (next >= GetFrameCount() || !m_reader) {
        if (m_nFrame >= 0)
            ++m_nRestarts;
        next = 0;
        m_reader = std::make_unique<GifReader>(m_bytes);
        std::fill(m_screen.pixels.begin(), m_screen.pixels.end(), 0);
        std::fill(m_screen.alpha.begin(), m_screen.alpha.end(), 0);
    }
    const Frame& frame = m_frames[static_cast<std::size_t>(next)];
    // The copy has to be taken before this frame draws, since the next Advance puts it back.
    if (frame.disposal == kDisposeToPrevious)
        m_beforeFrame = m_screen;
    else
        m_beforeFrame = RgbImage();
    m_nFrame = next;
    if (!m_reader->IsValid() || !SeekImage()) {
        m_reader.reset();
        return false;
    }
    return DrawImage(frame);
}

bool GifAnimation::DrawImage(const Frame& frame) {
    GifFileType* gif = m_reader->Get();
    const GifImageDesc& desc = gif->Image;
    // A file may have no colour table at all; its colours then show black, as in a still GIF.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    const int colourCount = map && map->Colors ? map->ColorCount : 0;
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    // Both limits are columns of the image, not the screen: Left -3 starts at column 3, and Left 8
    // on a screen 10 wide stops before column 2.
    const int firstColumn = std::max(0, -desc.Left);
    const int lastColumn = std::min(desc.Width, m_width - desc.Left);
    for (const int row : GifStoredRowOrder(desc.Height, desc.Interlace)) {
        // Rows off the screen are decoded as well, because the compressed data can only be read in
        // sequence. Rows drawn before a failure stay on the screen.
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) {
            m_reader.reset();
            return false;
        }
        const int y = desc.Top + row;
        if (y < 0 || y >= m_height)
            continue;
        std::uint8_t* rowOut = m_screen.pixels.data() + static_cast<std::size_t>(y) * m_width * 3;
        for (int x = firstColumn; x < lastColumn; ++x) {
            const int index = line[static_cast<std::size_t>(x)];
            // A transparent pixel leaves both the colour and the alpha of what was there before.
            if (index == frame.transparentIndex)
                continue;
            m_screen.alpha[static_cast<std::size_t>(y) * m_width + desc.Left + x] = 255;
            std::uint8_t* out = rowOut + static_cast<std::size_t>(desc.Left + x) * 3;
            // Without a colour table the count is 0, so every index ends here, drawn as opaque
            // black, and map is not followed when null.
            if (index >= colourCount) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            const GifColorType& colour = map->Colors[index];
            out[0] = colour.Red;
            out[1] = colour.Green;
            out[2] = colour.Blue;
        }
    }
    return true;
}
