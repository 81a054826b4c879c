/*
 * Keeps the process-wide property dialogs as a borrowed atomic pointer, null until set.
 */
#include "catalogue/questions/IPropertiesDialogs.h"

#include <atomic>

namespace {

std::atomic<IPropertiesDialogs*> g_pDialogs{nullptr};

} // namespace

void SetPropertiesDialogs(IPropertiesDialogs* dialogs) {
    g_pDialogs.store(dialogs);
}

IPropertiesDialogs* GetPropertiesDialogs() {
    return g_pDialogs.load();
}
