#pragma once

#include <QObject>

// The side of the catalogue list's thumbnail cells in logical pixels, one for every list window
// of the program: View > Thumbnail Size and the slider in the status bar choose it, and Vel's
// settings keep it between runs.
class ThumbnailSize : public QObject {
    Q_OBJECT
public:
    static constexpr int kSmallest = 100;
    static constexpr int kLargest = 400;
    // The sides View > Thumbnail Size offers; the slider takes any between.
    static constexpr int kMenuSides[] = {100, 150, 200, 250, 300, 400};

    static ThumbnailSize& Instance();
    static int Get() { return Instance().m_nSide; }
    // Held to kSmallest..kLargest; the lists and the slider are told when the side moves.
    static void Set(int side);
    static int Clamp(int side);

signals:
    void Changed(int side);

private:
    ThumbnailSize() = default;

    int m_nSide = kSmallest;
};
