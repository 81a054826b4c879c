/*
 * Keeps the process-wide chooser as a borrowed atomic pointer, null until one is set.
 */
#include "catalogue/questions/IDirectoryChooser.h"

#include <atomic>

namespace {

std::atomic<IDirectoryChooser*> g_pChooser{nullptr};

} // namespace

void SetDirectoryChooser(IDirectoryChooser* chooser) {
    g_pChooser.store(chooser);
}

IDirectoryChooser* GetDirectoryChooser() {
    return g_pChooser.load();
}
