#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class CatalogueCompanion;
class QLabel;
class QProgressBar;
class QToolButton;

// The status bar's report of the active catalogue's thumbnail work: "Making thumbnails: n of N",
// a small progress bar and a Stop button, shown only while there is work.
class ThumbnailStatus : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailStatus(QWidget* parent = nullptr);
    ~ThumbnailStatus() override;

    // The catalogue whose work is shown; nullptr shows none.
    void Follow(CatalogueCompanion* companion);
    CatalogueCompanion* GetFollowed() const { return m_pCompanion; }

    QString GetText() const;
    QProgressBar* GetProgressBar() const { return m_pBar; }
    QToolButton* GetStopButton() const { return m_pStop; }

private:
    void Show();

    QPointer<CatalogueCompanion> m_pCompanion;
    std::vector<QMetaObject::Connection> m_connections;
    QLabel* m_pLabel;
    QProgressBar* m_pBar;
    QToolButton* m_pStop;
};
