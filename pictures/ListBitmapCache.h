#pragma once

#include "pictures/RgbImage.h"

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

// The list bitmaps of a catalogue window, decoded from the 100-pixel thumbnail files on a worker
// thread as the list asks for them, and kept for at most `capacity` pictures, the least recently
// asked for going first. Ten thousand list bitmaps kept decoded would take a quarter of a
// gigabyte; the list only ever shows a few hundred. Thread-safe.
class ListBitmapCache {
public:
    // Vel's one bound on decoded list bitmaps: a screen of the largest window shows a few
    // hundred.
    static constexpr std::size_t kDefaultCapacity = 600;

    using Key = int;
    // Called on the worker thread when a bitmap asked for is ready (also when the file could not
    // be decoded: the picture has no bitmap then).
    using Ready = std::function<void(Key key)>;

    explicit ListBitmapCache(std::size_t capacity = kDefaultCapacity, Ready ready = {});
    ~ListBitmapCache();
    ListBitmapCache(const ListBitmapCache&) = delete;
    ListBitmapCache& operator=(const ListBitmapCache&) = delete;

    struct Lookup {
        bool ready = false;
        std::shared_ptr<const RgbImage> bitmap; // nullptr when ready and there is none
    };
    // Where a bitmap comes from: its file, and for a high-density screen a larger file tried
    // first (the 400-pixel thumbnail). fitSide bounds the decode (0: as the file is): it is made
    // at the smallest scale that still covers a fitSide square box with the picture's shape.
    struct Source {
        std::string path;
        std::string sharpPath;
        int fitSide = 0;
    };
    // The bitmap of the key's file at this version if it is decoded; otherwise the decode is
    // queued ahead of the earlier requests (what was asked for last is on screen now) and the
    // lookup is not ready. An empty path is ready at once, without a bitmap.
    Lookup Get(Key key, std::uint64_t version, const std::string& path) {
        return Get(key, version, Source{path, {}, 0});
    }
    Lookup Get(Key key, std::uint64_t version, Source source);
    // Drops what is kept or queued for the key.
    void Forget(Key key);
    // Drops everything kept and queued (the keys now name other pictures).
    void Clear();

    std::size_t GetCapacity() const { return m_nCapacity; }
    // Bitmaps kept now, never more than the capacity.
    std::size_t GetSize() const;
    // Blocks until every queued decode is done; for tests and benchmarks.
    void WaitUntilIdle() const;

private:
    struct Request {
        Key key;
        std::uint64_t version;
        Source source;
    };
    struct Entry {
        std::uint64_t version = 0;
        std::shared_ptr<const RgbImage> bitmap;
    };

    void Work(std::stop_token stop);
    // Moves the key to the front of the keys asked for.
    void Touch(Key key);
    // Drops the key from the keys asked for unless it is kept or queued.
    void Untouch(Key key);
    void Keep(Key key, std::uint64_t version, std::shared_ptr<const RgbImage> bitmap);

    const std::size_t m_nCapacity;
    const Ready m_ready;
    mutable std::mutex m_mutex;
    mutable std::condition_variable_any m_changed;
    std::unordered_map<Key, Entry> m_entries;
    // Kept and queued keys, most recently asked for first: a bitmap decoded late for a request
    // made long ago must not push out those asked for since.
    std::list<Key> m_recent;
    std::unordered_map<Key, std::list<Key>::iterator> m_asked;
    std::deque<Request> m_requests; // newest first
    std::unordered_map<Key, std::uint64_t> m_queued;
    bool m_bBusy = false;
    std::jthread m_worker;
};
