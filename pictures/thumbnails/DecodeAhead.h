#pragma once

#include "pictures/imaging/RgbImage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

// Decodes one picture ahead on a worker thread, so that an image window stepping to the next
// picture finds its pixels ready. A newer request replaces an older one; the pixels are handed
// out only while the file (and a RAW's sidecar) is the one that was decoded (a turn or a rename
// in between makes them stale).
class DecodeAhead {
public:
    DecodeAhead();
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Decodes the file at the smallest scale that shows it fitted into fitWidth x fitHeight
    // pixels (at most full size).
    void Request(const std::string& path, int fitWidth, int fitHeight);
    // The pixels of that request, waiting for its decode when it is under way; nullptr when the
    // file was not asked for so, could not be decoded or has changed since.
    std::shared_ptr<const RgbImage> Take(const std::string& path, int fitWidth, int fitHeight);

private:
    struct Stamp {
        long long inode = 0;
        long long size = 0;
        long long modifiedNs = 0;
        // A RAW's turn lives in its sidecar "name.ext.xmp": -1 when there is none.
        long long sidecarModifiedNs = -1;
        bool operator==(const Stamp&) const = default;
    };
    struct Job {
        std::string path;
        int fitWidth = 0;
        int fitHeight = 0;
        bool operator==(const Job&) const = default;
    };
    struct Result {
        Job job;
        std::optional<Stamp> stamp;
        std::shared_ptr<const RgbImage> pixels;
    };

    static std::optional<Stamp> StampOf(const std::string& path);
    static Result Decode(const Job& job);
    void Work(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<Job> m_pending;
    std::optional<Job> m_running;
    std::optional<Result> m_result;
    // Last, so that it stops before the state it uses goes.
    std::jthread m_worker;
};
