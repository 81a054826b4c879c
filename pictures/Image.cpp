#include "pictures/Image.h"

#include "pictures/GifImage.h"
#include "pictures/JpegImage.h"
#include "pictures/UnreadableImage.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Larger files are refused unread: no picture Vel shows is that big, and a sparse or device file
// named .jpg must not be read into memory.
constexpr off_t kMaxFileSize = off_t{1} << 30;

std::atomic<std::int64_t> g_pixelBudget{250'000'000};
// Atomic because images on several threads count their decodes at once.
std::atomic<std::uint64_t> g_decodeCount{0};

// The whole file in one go; the descriptor is closed before this returns.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::vector<std::uint8_t>> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize) {
        bytes.emplace(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t count = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += static_cast<std::size_t>(count);
        }
        // A file that shrank while it was read is taken as it was found.
        bytes->resize(done);
    }
    ::close(fd);
    return bytes;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

} // namespace

std::unique_ptr<Image> Image::FromFile(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (bytes && StartsWith(*bytes, {0xFF, 0xD8, 0xFF})) {
        auto jpeg = std::make_unique<JpegImage>(std::move(*bytes));
        if (jpeg->IsValid())
            return jpeg;
    } else if (bytes && (StartsWith(*bytes, {'G', 'I', 'F', '8', '7', 'a'}) ||
                         StartsWith(*bytes, {'G', 'I', 'F', '8', '9', 'a'}))) {
        auto gif = std::make_unique<GifImage>(std::move(*bytes));
        if (gif->IsValid())
            return gif;
    }
    return std::make_unique<UnreadableImage>();
}

void Image::SetPixelBudget(std::int64_t pixels) {
    g_pixelBudget = pixels;
}

std::int64_t Image::GetPixelBudget() {
    return g_pixelBudget;
}

std::uint64_t Image::GetDecodeCount() {
    return g_decodeCount;
}

void Image::CountDecode() {
    ++g_decodeCount;
}
