#pragma once

#include "pictures/imaging/RgbImage.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>

// The list bitmaps of a catalogue window, decoded from the thumbnail files on a worker thread as
// the list asks for them, and kept within a budget of bytes, the least recently asked for going
// first. Ten thousand list bitmaps kept decoded would take a quarter of a gigabyte at 100 pixels
// and ten times that at 400; the list only ever shows a few screens of them. A budget of bytes
// rather than of bitmaps keeps the memory the same whatever size the thumbnails are shown at.
// Thread-safe.
class ListBitmapCache {
public:
    // Vel's one bound on decoded list bitmaps: some 1,100 landscape ones of 100 pixels, 70 of
    // 400 (the largest the list draws), a few screens of a large window either way.
    static constexpr std::size_t kDefaultBudget = std::size_t{24} << 20;

    using Key = int;
    // Called on the worker thread when a bitmap asked for is ready (also when the file could not
    // be decoded: the picture has no bitmap then).
    using Ready = std::function<void(Key key)>;

    explicit ListBitmapCache(std::size_t budgetBytes = kDefaultBudget, Ready ready = {});
    ~ListBitmapCache();
    ListBitmapCache(const ListBitmapCache&) = delete;
    ListBitmapCache& operator=(const ListBitmapCache&) = delete;

    struct Lookup {
        bool ready = false;
        // When ready: the bitmap, nullptr when there is none. When not ready: the bitmap kept
        // for the same version at another size, to draw until the new one is there (nullptr
        // when there is none).
        std::shared_ptr<const RgbImage> bitmap;
    };
    // Where a bitmap comes from: its file, and for cells larger than the 100-pixel thumbnail a
    // larger file tried first (the 400-pixel thumbnail). fitSide bounds the decode (0: as the
    // file is): it is made at the smallest scale that still covers a fitSide square box with the
    // picture's shape.
    struct Source {
        std::string path;
        std::string sharpPath;
        int fitSide = 0;
        bool operator==(const Source&) const = default;
    };
    // The bitmap of the key's file at this version and source if it is decoded; otherwise the
    // decode is queued ahead of the earlier requests (what was asked for last is on screen now)
    // and the lookup is not ready. An empty path is ready at once, without a bitmap.
    Lookup Get(Key key, std::uint64_t version, const std::string& path) {
        return Get(key, version, Source{path, {}, 0});
    }
    Lookup Get(Key key, std::uint64_t version, Source source);
    // Drops what is kept or queued for the key.
    void Forget(Key key);
    // Drops everything kept and queued (the keys now name other pictures).
    void Clear();

    std::size_t GetBudget() const { return m_nBudget; }
    // Bitmaps kept now.
    std::size_t GetSize() const;
    // The bytes of the pixels kept now: never more than the budget, but for one bitmap larger
    // than the whole budget, which is kept alone.
    std::size_t GetBytes() const;
    // Blocks until every queued decode is done; for tests and benchmarks.
    void WaitUntilIdle() const;

private:
    struct Request {
        Key key;
        std::uint64_t version;
        Source source;
        // About what the bitmap will take (a square of its fit), known before it is decoded.
        std::size_t bytes;
    };
    struct Entry {
        std::uint64_t version = 0;
        Source source;
        std::shared_ptr<const RgbImage> bitmap;
        std::size_t bytes = 0;
    };
    struct Queued {
        std::uint64_t version = 0;
        Source source;
        bool operator==(const Queued&) const = default;
    };

    static std::size_t EstimatedBytes(const Source& source);
    void Work(std::stop_token stop);
    // Moves the key to the front of the keys asked for.
    void Touch(Key key);
    // Drops the key from the keys asked for unless it is kept or queued.
    void Untouch(Key key);
    void Keep(Key key, Entry entry);
    void DropEntry(std::unordered_map<Key, Entry>::iterator entry);

    const std::size_t m_nBudget;
    const Ready m_ready;
    mutable std::mutex m_mutex;
    mutable std::condition_variable_any m_changed;
    std::unordered_map<Key, Entry> m_entries;
    std::size_t m_nBytes = 0;
    // Kept and queued keys, most recently asked for first: a bitmap decoded late for a request
    // made long ago must not push out those asked for since.
    std::list<Key> m_recent;
    std::unordered_map<Key, std::list<Key>::iterator> m_asked;
    std::deque<Request> m_requests; // newest first
    std::size_t m_nRequestedBytes = 0;
    std::unordered_map<Key, Queued> m_queued;
    bool m_bBusy = false;
    std::jthread m_worker;
};
