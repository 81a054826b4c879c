#include "pictures/Image.h"

namespace {

// Placeholder until the decoders land: every query fails quietly, as for an unreadable file.
class UnreadableImage final : public Image {
public:
    bool IsValid() const override { return false; }
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    void SetDecodeHint(int, int) override {}
    const RgbImage* GetPixels(int, int) override { return nullptr; }
    RgbImage MakeThumbnail(int, int) override { return {}; }
};

} // namespace

std::unique_ptr<Image> Image::FromFile(const std::string&) {
    return std::make_unique<UnreadableImage>();
}
