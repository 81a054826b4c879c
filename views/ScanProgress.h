#pragma once

#include <QPointer>
#include <QProgressDialog>

#include <functional>
#include <memory>

class QWidget;

// The progress of a catalogue scan: a dialog with the pictures done of all, shown when the scan
// takes longer than half a second and kept painted while thumbnails are made on the workers;
// Cancel stops the thumbnail work and the catalogue opens with what is done.
class ScanProgress {
public:
    static constexpr int kShowAfterMs = 500;

    explicit ScanProgress(QWidget* parent);
    ~ScanProgress();
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

    // Called on the interface thread by the scan; false when the user cancelled. The dialog
    // goes once every picture is done.
    bool Update(int done, int total);
    // The dialog of the scan under way, or nullptr.
    QProgressDialog* GetDialog() const { return m_pDialog.get(); }

    // A scan monitor for CVelDoc::SetScanMonitor, with its own progress for each scan.
    static std::function<bool(int done, int total)> MakeMonitor(QWidget* parent);

private:
    QPointer<QWidget> m_pParent;
    std::unique_ptr<QProgressDialog> m_pDialog;
};
