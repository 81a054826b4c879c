/*
 * Answers lookups from memory and leaves the decoding to one worker thread. Get returns a kept
 * bitmap or puts a request at the front of a queue; Work takes requests from that front, decodes
 * without the lock and hands Keep only what is still wanted. m_queued says which request counts
 * for a key, while m_recent and m_asked order the keys for eviction. A key stays in that order as
 * long as it is kept or queued, and one mutex guards this state.
 */
#include "pictures/thumbnails/ListBitmapCache.h"

#include "pictures/CPicture.h"

#include <algorithm>

namespace {

// The side of the thumbnails a source without a fit is read from.
constexpr std::size_t kThumbnailSide = 100;

} // namespace

// m_worker is declared last, so the thread starts after the state it uses is built and is joined
// before that state goes.
ListBitmapCache::ListBitmapCache(std::size_t budgetBytes, Ready ready)
    : m_nBudget(std::max<std::size_t>(budgetBytes, 1)), m_ready(std::move(ready)),
      m_worker([this](std::stop_token stop) { Work(stop); }) {}

ListBitmapCache::~ListBitmapCache() {
    m_worker.request_stop();
    m_changed.notify_all();
}

std::size_t ListBitmapCache::EstimatedBytes(const Source& source) {
    const std::size_t side =
        source.fitSide > 0 ? static_cast<std::size_t>(source.fitSide) : kThumbnailSide;
    // Three bytes a pixel: a fit of 400 gives 480,000 bytes, so the default budget of 25,165,824
    // holds 52 such requests.
    return side * side * 3;
}

ListBitmapCache::Lookup ListBitmapCache::Get(Key key, std::uint64_t version, Source source) {
    if (source.path.empty())
        return {true, nullptr};
    Lookup lookup;
    {
        const std::lock_guard lock(m_mutex);
        Touch(key);
        const auto found = m_entries.find(key);
        if (found != m_entries.end() && found->second.version == version) {
            if (found->second.source == source)
                return {true, found->second.bitmap};
            // The same picture at another size: shown meanwhile, scaled, rather than a blank.
            lookup.bitmap = found->second.bitmap;
        }
        const Queued wanted{version, source};
        const auto queued = m_queued.find(key);
        if (queued != m_queued.end() && queued->second == wanted) {
            // Asked for again: it is on screen now, ahead of what scrolled past.
            const auto waiting = std::ranges::find_if(m_requests, [&](const Request& request) {
                return request.key == key && request.version == version && request.source == source;
            });
            // When it is not found, the worker has already taken it and there is nothing to move.
            if (waiting != m_requests.end() && waiting != m_requests.begin()) {
                Request moved = std::move(*waiting);
                m_requests.erase(waiting);
                m_requests.push_front(std::move(moved));
            }
        } else {
            // Replaces the key's earlier request, if any. That one may still be in m_requests, but
            // Work finds the mismatch here and drops its bitmap.
            m_queued[key] = wanted;
            const std::size_t bytes = EstimatedBytes(source);
            m_requests.push_front({key, version, std::move(source), bytes});
            m_nRequestedBytes += bytes;
            // Requests beyond what can be kept would only push out bitmaps asked for since.
            while (m_nRequestedBytes > m_nBudget && m_requests.size() > 1) {
                const Request& oldest = m_requests.back();
                // Copied, because pop_back destroys the request while Untouch still needs the key.
                const Key oldestKey = oldest.key;
                const auto it = m_queued.find(oldestKey);
                // A later request for the same key may have taken over this entry, which must then
                // outlive the older request.
                if (it != m_queued.end() && it->second == Queued{oldest.version, oldest.source})
                    m_queued.erase(it);
                m_nRequestedBytes -= oldest.bytes;
                m_requests.pop_back();
                Untouch(oldestKey);
            }
        }
    }
    m_changed.notify_all();
    return lookup;
}

void ListBitmapCache::Forget(Key key) {
    const std::lock_guard lock(m_mutex);
    // A decode already running is not interrupted; without this entry Work discards its bitmap and
    // skips the callback.
    m_queued.erase(key);
    std::erase_if(m_requests, [this, key](const Request& request) {
        if (request.key != key)
            return false;
        m_nRequestedBytes -= request.bytes;
        return true;
    });
    const auto found = m_entries.find(key);
    if (found != m_entries.end())
        DropEntry(found);
    Untouch(key);
}

void ListBitmapCache::Clear() {
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_nBytes = 0;
    m_requests.clear();
    m_nRequestedBytes = 0;
    m_queued.clear();
    m_recent.clear();
    m_asked.clear();
}

void ListBitmapCache::Touch(Key key) {
    const auto asked = m_asked.find(key);
    if (asked != m_asked.end()) {
        // splice relinks the node in place, so the iterator held in m_asked stays valid.
        m_recent.splice(m_recent.begin(), m_recent, asked->second);
        return;
    }
    m_recent.push_front(key);
    m_asked.emplace(key, m_recent.begin());
}

void ListBitmapCache::Untouch(Key key) {
    if (m_entries.contains(key) || m_queued.contains(key))
        return;
    const auto asked = m_asked.find(key);
    if (asked == m_asked.end())
        return;
    m_recent.erase(asked->second);
    m_asked.erase(asked);
}

std::size_t ListBitmapCache::GetSize() const {
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t ListBitmapCache::GetBytes() const {
    const std::lock_guard lock(m_mutex);
    return m_nBytes;
}

void ListBitmapCache::WaitUntilIdle() const {
    std::unique_lock lock(m_mutex);
    // m_bBusy stays true while the ready callback runs, so calling this from the callback would
    // block for good.
    m_changed.wait(lock, [this] { return m_requests.empty() && !m_bBusy; });
}

void ListBitmapCache::Work(std::stop_token stop) {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait(lock, stop, [this] { return !m_requests.empty(); }))
                return;
            request = std::move(m_requests.front());
            m_requests.pop_front();
            m_nRequestedBytes -= request.bytes;
            // Set under the same lock as the pop, or WaitUntilIdle could see an empty queue and
            // return before this decode is done.
            m_bBusy = true;
        }
        const Source& source = request.source;
        std::shared_ptr<const RgbImage> bitmap;
        if (!source.sharpPath.empty())
            bitmap = CPicture::LoadListBitmap(source.sharpPath, source.fitSide);
        // Without its larger thumbnail a picture still shows the one it has.
        if (!bitmap)
            bitmap = CPicture::LoadListBitmap(source.path, source.fitSide);
        bool wanted = false;
        {
            const std::lock_guard lock(m_mutex);
            const auto queued = m_queued.find(request.key);
            // A request forgotten or replaced by a newer one while decoding is dropped.
            wanted = queued != m_queued.end() &&
                     queued->second == Queued{request.version, request.source};
            if (wanted) {
                // Erased before Keep, which takes a key still in m_queued as having another decode
                // to come.
                m_queued.erase(queued);
                // A failed decode is kept too, as a null bitmap of 0 bytes, so that Get answers
                // ready instead of queuing it again.
                const std::size_t bytes = bitmap ? bitmap->pixels.size() : 0;
                Keep(request.key,
                     Entry{request.version, std::move(request.source), std::move(bitmap), bytes});
            }
        }
        // Outside the lock: the callback may ask the cache again.
        if (wanted && m_ready)
            m_ready(request.key);
        {
            const std::lock_guard lock(m_mutex);
            m_bBusy = false;
        }
        m_changed.notify_all();
    }
}

void ListBitmapCache::DropEntry(std::unordered_map<Key, Entry>::iterator entry) {
    m_nBytes -= entry->second.bytes;
    m_entries.erase(entry);
}

void ListBitmapCache::Keep(Key key, Entry entry) {
    const auto old = m_entries.find(key);
    // Takes the old bytes off the total and frees the key, as emplace would leave an existing
    // entry unchanged.
    if (old != m_entries.end())
        DropEntry(old);
    m_nBytes += entry.bytes;
    m_entries.emplace(key, std::move(entry));
    // The least recently asked for go first, also the bitmap just kept when it was asked for
    // long ago; one bitmap stays even when it alone is more than the budget, so that what is on
    // screen is drawn.
    auto it = m_recent.end();
    // With a budget of 100, keeping 40 bytes beside an oldest entry of 30 and a newer one of 60
    // makes 130; dropping the oldest leaves 100, which is within the budget, so the loop ends.
    while (m_nBytes > m_nBudget && m_entries.size() > 1 && it != m_recent.begin()) {
        --it;
        const Key candidate = *it;
        const auto found = m_entries.find(candidate);
        if (found == m_entries.end())
            continue;
        DropEntry(found);
        // A key with a decode still queued keeps its place in the order, by which its next bitmap
        // will be judged.
        if (!m_queued.contains(candidate)) {
            m_asked.erase(candidate);
            // erase returns the element after the removed one, so the next step back reaches the
            // key asked for just more recently.
            it = m_recent.erase(it);
        }
    }
}
