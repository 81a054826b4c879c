/*
 * Ties slots to jobs for a ThumbnailScheduler and gathers what its workers produce. Queue stores a
 * job and hands its slot to the scheduler, a worker then runs Make, and the results wait in m_made
 * and m_messages until the interface thread takes them. One mutex guards these containers; it is
 * held for short copies and swaps, not while a thumbnail is made or a message shown.
 */
#include "catalogue/thumbnails/BackgroundThumbnails.h"

#include "catalogue/questions/OnceShownMessages.h"
#include "framework/Prompt.h"
#include "pictures/CPicture.h"

std::string BackgroundThumbnails::MakeThumbnails(const Job& job) {
    CPicture picture(job.fullPath, "", CPicture::Thumbnails::Defer);
    picture.SetStoredByImageName(job.storedByImageName);
    picture.UpdateThumbnails();
    return picture.GetListBitmapPath();
}

BackgroundThumbnails::BackgroundThumbnails(std::function<void()> news, Maker maker, int workers)
    : m_news(std::move(news)), m_maker(std::move(maker)),
      m_pScheduler(std::make_unique<ThumbnailScheduler>([this](int slot) { Make(slot); }, workers,
                                                        [this](int) {
                                                            // The scheduler calls this after Make has returned,
                                                            // so the picture is entered in m_made before the
                                                            // news goes out.
                                                            if (m_news)
                                                                m_news();
                                                        },
                                                        ThumbnailScheduler::Priority::Background)) {
}

BackgroundThumbnails::~BackgroundThumbnails() {
    // The workers are joined here, while the mutex, the maps and the callbacks they use still
    // exist.
    m_pScheduler.reset();
}

void BackgroundThumbnails::Queue(int slot, const CPicture& picture, int after) {
    {
        // Stored before Add, because a worker may run Make at once and at() throws for an unknown
        // slot. For a slot already queued this replaces the names, and its place in the queue
        // stays.
        const std::lock_guard lock(m_mutex);
        m_jobs[slot] = Job{picture.GetFullPath(), picture.IsStoredByImageName()};
    }
    m_pScheduler->Add(slot, after);
}

bool BackgroundThumbnails::Withdraw(int slot) {
    return m_pScheduler->Withdraw(slot);
}

bool BackgroundThumbnails::IsQueued(int slot) const {
    return m_pScheduler->IsQueued(slot);
}

void BackgroundThumbnails::Prioritise(std::vector<int> visible, std::vector<int> near) {
    m_pScheduler->Prioritise(std::move(visible), std::move(near));
}

void BackgroundThumbnails::Stop() {
    m_pScheduler->Stop();
}

void BackgroundThumbnails::Cancel() {
    m_pScheduler->Stop();
    // Without this wait a picture under way would add its result after the lists were cleared.
    m_pScheduler->WaitUntilIdle();
    const std::lock_guard lock(m_mutex);
    m_made.clear();
    m_messages.clear();
}

void BackgroundThumbnails::WaitUntilIdle() {
    m_pScheduler->WaitUntilIdle();
}

bool BackgroundThumbnails::IsIdle() const {
    return m_pScheduler->IsIdle();
}

ThumbnailScheduler::Progress BackgroundThumbnails::GetProgress() const {
    return m_pScheduler->GetProgress();
}

void BackgroundThumbnails::Make(int slot) {
    Job job;
    {
        const std::lock_guard lock(m_mutex);
        job = m_jobs.at(slot);
    }
    PromptRecorder messages;
    std::string listBitmapPath;
    {
        const ScopedThreadPrompt scope(messages);
        listBitmapPath = m_maker(job);
    }
    const std::lock_guard lock(m_mutex);
    m_made.push_back({slot, std::move(listBitmapPath)});
    // A picture made again replaces its earlier messages, and a silent second run removes them.
    if (messages.GetMessages().empty())
        m_messages.erase(slot);
    else
        m_messages[slot] = std::move(messages);
}

std::vector<BackgroundThumbnails::Made> BackgroundThumbnails::TakeMade() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_made, {});
}

bool BackgroundThumbnails::HasMessages() const {
    const std::lock_guard lock(m_mutex);
    return !m_messages.empty();
}

void BackgroundThumbnails::ShowMessages() {
    std::map<int, PromptRecorder> messages;
    {
        const std::lock_guard lock(m_mutex);
        // Taken out under the lock and replayed without it, so workers can go on recording while a
        // message is on screen.
        messages.swap(m_messages);
    }
    OnceShownMessages shown;
    for (const auto& [slot, recorded] : messages)
        recorded.Replay(shown);
}
