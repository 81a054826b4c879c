#include "catalogue/PictureOrder.h"

#include "pictures/CPicture.h"

namespace {

unsigned char FoldAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

int PictureOrder::CompareBaseNames(std::string_view left, std::string_view right) {
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = FoldAscii(left[i]) - FoldAscii(right[i]);
        if (difference != 0)
            return difference;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

int PictureOrder::ComparePictures(const CPicture* pLeft, const CPicture* pRight) {
    if (!pLeft)
        return -1;
    if (!pRight)
        return 1;
    if (pLeft == pRight)
        return 0;
    return CompareBaseNames(pLeft->GetBaseName(), pRight->GetBaseName());
}
