#pragma once

#include <string>

// What an interface keeps beside an open catalogue so that the catalogue can live on behind its
// windows: thumbnails made on worker threads reach the interface thread through it, and it
// follows the catalogue's folder. A catalogue with a companion makes its thumbnails in the
// background (CVelDoc::SetCompanion); one without makes them during the scan.
class ICatalogueCompanion {
public:
    virtual ~ICatalogueCompanion() = default;
    // On the interface thread, before the scan lists the directory, so that nothing added to it
    // from then on is missed.
    virtual void OnScanStarting(const std::string& directory) = 0;
    // On any thread: pictures were queued or made, or the work ended. The interface takes the
    // news on its own thread (CVelDoc::TakeMadeThumbnails).
    virtual void OnThumbnailWork() = 0;
};
