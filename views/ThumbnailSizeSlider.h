#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// The status bar's slider for the catalogue list's thumbnail size, 100 to 400 pixels, with the
// size beside it; it moves with View > Thumbnail Size, and each list follows it as it is dragged.
class ThumbnailSizeSlider : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailSizeSlider(QWidget* parent = nullptr);

    QSlider* GetSlider() const { return m_pSlider; }
    QString GetText() const;

private:
    void Show(int side);

    QSlider* m_pSlider;
    QLabel* m_pLabel;
};
