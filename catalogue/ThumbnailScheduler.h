#pragma once

#include <functional>
#include <span>

class CPicture;

// Spreads the thumbnail work of a scan's pictures over worker threads while the scan keeps its
// serial face: pictures are handed on in their order, each after the messages its thumbnail work
// raised, so the user sees what a one-by-one scan would have shown, and the files written are
// the same (pictures that share thumbnail files are worked on in order).
class ThumbnailScheduler {
public:
    // Worker threads for a scan; 0 or less means one per processor core.
    static void SetJobs(int jobs);
    // The number of workers a scan uses now, at least 1.
    static int GetJobs();

    // Called on the calling thread for each picture in order, once its thumbnails are done.
    using Deliver = std::function<void(int index)>;
    // Called on the calling thread after each delivery and regularly while the workers run, so
    // an interface can repaint; false cancels.
    using Monitor = std::function<bool(int done, int total)>;

    // Brings every picture's thumbnails up to date on `jobs` workers (GetJobs() when 0) and
    // delivers the pictures in order, showing each text once per run. After a cancel the
    // pictures already begun are finished, the others are delivered without thumbnail work.
    // False when cancelled.
    static bool Run(std::span<CPicture* const> pictures, const Deliver& deliver,
                    const Monitor& monitor = {}, int jobs = 0);

    // The same with other work in place of UpdateThumbnails (called on a worker thread).
    using Work = std::function<void(CPicture& picture)>;
    static bool Run(std::span<CPicture* const> pictures, const Deliver& deliver,
                    const Monitor& monitor, int jobs, const Work& work);
};
