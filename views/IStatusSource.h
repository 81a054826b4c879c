#pragma once

#include <QString>

#include <functional>

// A view that says what it shows in the main window's status bar while it is active: "12
// pictures, 3 selected" for a catalogue, "4000 × 3000, 2.4 MB, 25 %" for an image window. It
// tells whoever listens (the main window listens to the active view only) when that changes.
class IStatusSource {
public:
    virtual ~IStatusSource() = default;
    virtual QString GetStatusText() const = 0;
    void SetOnStatusChanged(std::function<void()> changed) {
        m_onStatusChanged = std::move(changed);
    }

protected:
    void StatusChanged() const {
        if (m_onStatusChanged)
            m_onStatusChanged();
    }

private:
    std::function<void()> m_onStatusChanged;
};
