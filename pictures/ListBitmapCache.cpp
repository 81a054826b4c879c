/*
 * Serves list bitmaps from memory and decodes missing ones on a single worker thread. Get answers
 * from m_entries or puts a request at the front of m_requests; Work takes it, decodes without the
 * lock and hands the result to Keep, which evicts down to the capacity. m_queued holds the version
 * wanted for each waiting key and decides whether a finished decode still counts. One mutex guards
 * these containers, and Touch, Untouch and Keep rely on the caller holding it.
 */
#include "pictures/ListBitmapCache.h"

#include "pictures/CPicture.h"

#include <algorithm>

// A capacity of 0 becomes 1. The thread starts in the last initialiser, when everything Work uses
// is already constructed.
ListBitmapCache::ListBitmapCache(std::size_t capacity, Ready ready)
    : m_nCapacity(std::max<std::size_t>(capacity, 1)), m_ready(std::move(ready)),
      m_worker([this](std::stop_token stop) { Work(stop); }) {}

// m_worker is declared last, so it is destroyed first, and its join ends before the members it
// uses go away.
ListBitmapCache::~ListBitmapCache() {
    m_worker.request_stop();
    m_changed.notify_all();
}

ListBitmapCache::Lookup ListBitmapCache::Get(Key key, std::uint64_t version, Source source) {
    if (source.path.empty())
        return {true, nullptr};
    {
        const std::lock_guard lock(m_mutex);
        Touch(key);
        const auto found = m_entries.find(key);
        if (found != m_entries.end() && found->second.version == version)
            return {true, found->second.bitmap};
        const auto queued = m_queued.find(key);
        if (queued != m_queued.end() && queued->second == version) {
            // Asked for again: it is on screen now, ahead of what scrolled past.
            const auto waiting = std::ranges::find_if(m_requests, [&](const Request& request) {
                return request.key == key && request.version == version;
            });
            if (waiting != m_requests.end() && waiting != m_requests.begin()) {
                Request moved = std::move(*waiting);
                m_requests.erase(waiting);
                m_requests.push_front(std::move(moved));
            }
        } else {
            m_queued[key] = version;
            m_requests.push_front({key, version, std::move(source)});
            // Requests beyond what can be kept would only push out bitmaps asked for since.
            while (m_requests.size() > m_nCapacity) {
                const Key oldest = m_requests.back().key;
                const auto it = m_queued.find(oldest);
                // The request at the back may be an outdated one for a key since asked for at
                // another version; that later entry must survive.
                if (it != m_queued.end() && it->second == m_requests.back().version)
                    m_queued.erase(it);
                m_requests.pop_back();
                Untouch(oldest);
            }
        }
    }
    // Work and WaitUntilIdle wait on the same condition, so waking just one thread could wake the
    // wrong one.
    m_changed.notify_all();
    return {};
}

void ListBitmapCache::Forget(Key key) {
    const std::lock_guard lock(m_mutex);
    m_queued.erase(key);
    std::erase_if(m_requests, [key](const Request& request) { return request.key == key; });
    m_entries.erase(key);
    Untouch(key);
}

void ListBitmapCache::Clear() {
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_requests.clear();
    m_queued.clear();
    m_recent.clear();
    m_asked.clear();
}

void ListBitmapCache::Touch(Key key) {
    const auto asked = m_asked.find(key);
    if (asked != m_asked.end()) {
        // splice moves the node itself, so the iterator held in m_asked stays valid.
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

void ListBitmapCache::WaitUntilIdle() const {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_requests.empty() && !m_bBusy; });
}

void ListBitmapCache::Work(std::stop_token stop) {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            // False only once a stop is requested and the queue is empty; requests still waiting
            // are decoded first.
            if (!m_changed.wait(lock, stop, [this] { return !m_requests.empty(); }))
                return;
            request = std::move(m_requests.front());
            m_requests.pop_front();
            // Set under the same lock as the pop, so WaitUntilIdle cannot take the emptied queue
            // for idleness.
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
            // A request forgotten or replaced by a newer version while decoding is dropped.
            wanted = queued != m_queued.end() && queued->second == request.version;
            if (wanted) {
                m_queued.erase(queued);
                Keep(request.key, request.version, std::move(bitmap));
            }
        }
        // Outside the lock: the callback may ask the cache again.
        if (wanted && m_ready)
            m_ready(request.key);
        {
            const std::lock_guard lock(m_mutex);
            // Cleared after the callback, so WaitUntilIdle also waits for m_ready to return.
            m_bBusy = false;
        }
        m_changed.notify_all();
    }
}

void ListBitmapCache::Keep(Key key, std::uint64_t version, std::shared_ptr<const RgbImage> bitmap) {
    m_entries[key] = Entry{version, std::move(bitmap)};
    auto it = m_recent.end();
    // Evicts from the least recently asked for, which can be the bitmap just added: with capacity
    // 2, keys asked for in the order 2, 8, 9 and 2 decoded last, it is 2 that goes.
    while (m_entries.size() > m_nCapacity && it != m_recent.begin()) {
        --it;
        const Key candidate = *it;
        if (!m_entries.erase(candidate))
            continue;
        // A key still queued at another version keeps its place in m_recent.
        if (!m_queued.contains(candidate)) {
            m_asked.erase(candidate);
            it = m_recent.erase(it);
        }
    }
}
