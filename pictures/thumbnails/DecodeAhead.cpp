/*
 * Passes each picture through three slots, waiting, running and done, under one mutex. Request
 * fills the waiting slot, the worker in Work moves the job on and decodes it unlocked, and Take
 * waits until its job is in neither of the first two slots before it reads the result. File stamps
 * from before the decode and from the hand-out tell whether the pixels still match the file.
 */
#include "pictures/thumbnails/DecodeAhead.h"

#include "pictures/imaging/Image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <utility>

DecodeAhead::DecodeAhead() : m_worker([this](std::stop_token stop) { Work(stop); }) {}

DecodeAhead::~DecodeAhead() {
    m_worker.request_stop();
    m_changed.notify_all();
}

void DecodeAhead::Request(const std::string& path, int fitWidth, int fitHeight) {
    const std::optional<Stamp> now = StampOf(path);
    {
        const std::lock_guard lock(m_mutex);
        const Job job{path, fitWidth, fitHeight};
        // A result of the file as it was (turned since) is decoded again.
        if (m_running == job ||
            (m_result && m_result->job == job && m_result->stamp == now && !m_pending))
            return;
        // A job not yet started is overwritten; a Take waiting for it wakes and goes by whatever
        // result there is.
        m_pending = job;
    }
    m_changed.notify_all();
}

std::shared_ptr<const RgbImage> DecodeAhead::Take(const std::string& path, int fitWidth,
                                                  int fitHeight) {
    const Job job{path, fitWidth, fitHeight};
    std::unique_lock lock(m_mutex);
    if (m_pending == job || m_running == job) {
        m_changed.wait(lock, [&] { return m_pending != job && m_running != job; });
    }
    if (!m_result || m_result->job != job || !m_result->stamp)
        return nullptr;
    const std::optional<Stamp> stamp = m_result->stamp;
    std::shared_ptr<const RgbImage> pixels = m_result->pixels;
    lock.unlock();
    return StampOf(path) == stamp ? pixels : nullptr;
}

std::optional<DecodeAhead::Stamp> DecodeAhead::StampOf(const std::string& path) {
    const auto nanoseconds = [](const struct stat& info) {
        return static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    struct stat sidecar {};
    // The -1 makes a sidecar that appears or goes change the stamp, though the picture's own file
    // is untouched.
    return Stamp{static_cast<long long>(info.st_ino), static_cast<long long>(info.st_size),
                 nanoseconds(info),
                 ::stat((path + ".xmp").c_str(), &sidecar) == 0 ? nanoseconds(sidecar) : -1};
}

DecodeAhead::Result DecodeAhead::Decode(const Job& job) {
    // Stamped before reading, so that a file changed during the decode no longer matches in Take.
    Result result{job, StampOf(job.path), nullptr};
    if (!result.stamp)
        return result;
    const std::unique_ptr<Image> image = Image::FromFile(job.path);
    if (!image->IsValid() || job.fitWidth <= 0 || job.fitHeight <= 0)
        return result;
    // 6000 x 4000 into 1500 x 1500 gives min(1, 0.25, 0.375) = 0.25, so 1500 x 1000.
    const double scale = std::min({1.0, static_cast<double>(job.fitWidth) / image->GetWidth(),
                                   static_cast<double>(job.fitHeight) / image->GetHeight()});
    const RgbImage* pixels =
        image->GetDisplayPixels(static_cast<int>(std::ceil(image->GetWidth() * scale)),
                                static_cast<int>(std::ceil(image->GetHeight() * scale)));
    // The copy outlives the Image, which is destroyed on return.
    if (pixels && !pixels->IsEmpty())
        result.pixels = std::make_shared<const RgbImage>(*pixels);
    return result;
}

void DecodeAhead::Work(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, stop, [this] { return m_pending.has_value(); });
        // The wait can also end with a job pending; this check keeps a new decode from starting at
        // shutdown.
        if (stop.stop_requested())
            return;
        m_running = std::exchange(m_pending, std::nullopt);
        const Job job = *m_running;
        lock.unlock();
        Result result = Decode(job);
        lock.lock();
        m_result = std::move(result);
        m_running.reset();
        m_changed.notify_all();
    }
}
