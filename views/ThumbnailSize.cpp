/*
 * One shared side is clamped, stored and then announced through Changed, so a listener that calls
 * Get already reads the new value.
 */
#include "views/ThumbnailSize.h"

#include <algorithm>

ThumbnailSize& ThumbnailSize::Instance() {
    static ThumbnailSize instance;
    return instance;
}

int ThumbnailSize::Clamp(int side) {
    return std::clamp(side, kSmallest, kLargest);
}

void ThumbnailSize::Set(int side) {
    ThumbnailSize& instance = Instance();
    side = Clamp(side);
    if (side == instance.m_nSide)
        return;
    instance.m_nSide = side;
    emit instance.Changed(side);
}
