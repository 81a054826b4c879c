#pragma once

#include "catalogue/thumbnails/BackgroundThumbnails.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Stands in for the thumbnail making of a catalogue made in the background: each picture goes
// through only when the test permits it (or once the gate is open), writes a marker in place of
// its 100-pixel thumbnail and says what `says` holds for its file name. Notes the order the
// pictures began and ended in, by file name.
class GatedMaker {
public:
    std::string Make(const BackgroundThumbnails::Job& job);
    BackgroundThumbnails::Maker AsMaker();

    void Permit(const std::string& name);
    // Every picture goes through from now on.
    void Open();
    // Waits (two seconds at most) until `count` pictures have begun; the pictures begun.
    std::vector<std::string> WaitForStarted(std::size_t count);
    std::vector<std::string> Started();
    std::vector<std::string> Ended();

    // Opens the gate as a test ends, however it ends, so the workers can stop: declare it after
    // the catalogue.
    struct OpenAtEnd {
        GatedMaker& maker;
        ~OpenAtEnd() { maker.Open(); }
    };

    // Read by the workers: fill it before the work begins.
    std::map<std::string, std::string> says;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_started;
    std::vector<std::string> m_ended;
    std::set<std::string> m_permitted;
    bool m_bOpen = false;
};
