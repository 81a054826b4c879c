#pragma once

#include "catalogue/CVelDoc.h"
#include "catalogue/storage/CatalogueLock.h"
#include "framework/CDocManager.h"

#include <functional>
#include <string>

// One catalogue opened as the GUI opens a directory (CatalogueOpener): File Open of
// DIR/pictures.xml when that file exists, else File New with DIR as the chosen directory. Saving
// is the document's own save. A session opened for a change holds the directory's
// CatalogueLock from before it reads the catalogue until it ends, so its load, change and save
// are one step for every other writer.
class CatalogueSession {
public:
    struct Options {
        CPicture::Thumbnails thumbnails = CPicture::Thumbnails::Defer;
        std::function<void(int done, int total)> progress;
    };

    explicit CatalogueSession(Options options);
    ~CatalogueSession();
    CatalogueSession(const CatalogueSession&) = delete;
    CatalogueSession& operator=(const CatalogueSession&) = delete;

    // nullptr when the directory is not one (the user was told).
    CVelDoc* Open(const std::string& directory);
    // Open for a command that will save, holding the lock: also nullptr when a catalogue file is
    // there but could not be read, so that its descriptions are not overwritten by a catalogue
    // without them.
    CVelDoc* OpenForChange(const std::string& directory);
    // The picture whose image file is at the path, in the catalogue of the path's directory.
    CPicture* OpenPicture(const std::string& imagePath);
    CVelDoc* Document() const { return m_pDocument; }
    bool Save();

private:
    Options m_options;
    CDocManager m_manager;
    CVelDoc* m_pDocument = nullptr;
    // Let go after the document is closed.
    CatalogueLock m_lock;
};
