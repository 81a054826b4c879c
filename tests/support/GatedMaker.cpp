/*
 * Holds picture jobs at a gate until the test lets them go. One mutex guards the lists of names,
 * the permits and the open flag, and one condition variable carries every change, both to the
 * workers waiting in Make and to a test waiting in WaitForStarted. A name is noted as started
 * before the wait and as ended after the marker is written.
 */
#include "support/GatedMaker.h"

#include "framework/Prompt.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

std::string GatedMaker::Make(const BackgroundThumbnails::Job& job) {
    const std::string name = fs::path(job.fullPath).filename().string();
    std::unique_lock lock(m_mutex);
    m_started.push_back(name);
    m_changed.notify_all();
    // The wait gives up the mutex, so other pictures can begin while this one is held. A permit
    // given earlier lets it through at once.
    m_changed.wait(lock, [&] { return m_bOpen || m_permitted.contains(name); });
    CPicture picture(job.fullPath, "", CPicture::Thumbnails::Defer);
    picture.SetStoredByImageName(job.storedByImageName);
    const std::string thumb100 = picture.GetThumbFullPath(CPicture::kThumb100);
    fs::create_directories(picture.GetThumbDirectory(CPicture::kThumb100));
    fixtures::WriteFile(thumb100, std::string("made by the worker"));
    if (const auto said = says.find(name); said != says.end())
        ShowPrompt(said->second);
    m_ended.push_back(name);
    m_changed.notify_all();
    return thumb100;
}

BackgroundThumbnails::Maker GatedMaker::AsMaker() {
    return [this](const BackgroundThumbnails::Job& job) { return Make(job); };
}

void GatedMaker::Permit(const std::string& name) {
    const std::lock_guard lock(m_mutex);
    m_permitted.insert(name);
    // Wakes everyone, as waiters for different names and for a count share this condition
    // variable.
    m_changed.notify_all();
}

void GatedMaker::Open() {
    const std::lock_guard lock(m_mutex);
    m_bOpen = true;
    m_changed.notify_all();
}

std::vector<std::string> GatedMaker::WaitForStarted(std::size_t count) {
    std::unique_lock lock(m_mutex);
    // A timeout is not reported, so the list can be shorter than `count`; with three begun and a
    // count of 2 it returns all three at once.
    m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return m_started.size() >= count; });
    return m_started;
}

std::vector<std::string> GatedMaker::Started() {
    const std::lock_guard lock(m_mutex);
    return m_started;
}

std::vector<std::string> GatedMaker::Ended() {
    const std::lock_guard lock(m_mutex);
    return m_ended;
}
