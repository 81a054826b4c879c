#include "app/BarState.h"

#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>

namespace {

constexpr const char* kBarStateGroup = "VelBarState";

} // namespace

void BarState::Load(QMainWindow& window, QSettings& settings) {
    settings.beginGroup(kBarStateGroup);
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    const QByteArray state = settings.value("ToolBars").toByteArray();
    if (!state.isEmpty())
        window.restoreState(state);
    if (settings.contains("StatusBar"))
        window.statusBar()->setVisible(settings.value("StatusBar").toBool());
    settings.endGroup();
}

void BarState::Save(const QMainWindow& window, QSettings& settings) {
    settings.beginGroup(kBarStateGroup);
    settings.setValue("Geometry", window.saveGeometry());
    settings.setValue("ToolBars", window.saveState());
    settings.setValue("StatusBar", !window.statusBar()->isHidden());
    settings.endGroup();
}
