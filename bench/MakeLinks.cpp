// Fills a folder with many names for one file, for bench/compare's big catalogues: COUNT hard
// links named PREFIX + a five-digit number + SUFFIX, numbered from 0, to a copy of SOURCE taken
// every 50,000 names (a file system allows only so many links to one file; the copies are hidden
// beside the links, under names that are no picture's). The copies keep SOURCE's times.
//   MakeLinks SOURCE DIR PREFIX SUFFIX COUNT
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: MakeLinks SOURCE DIR PREFIX SUFFIX COUNT\n", stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path source = argv[1];
    const fs::path directory = argv[2];
    const std::string prefix = argv[3];
    const std::string suffix = argv[4];
    const int count = std::atoi(argv[5]);
    constexpr int kLinksPerCopy = 50000;
    fs::create_directories(directory);
    fs::path copy;
    for (int i = 0; i < count; ++i) {
        if (i % kLinksPerCopy == 0) {
            copy = directory / (".links-" + std::to_string(i / kLinksPerCopy));
            std::error_code error;
            fs::copy_file(source, copy, fs::copy_options::overwrite_existing, error);
            if (error) {
                std::fprintf(stderr, "MakeLinks: %s: %s\n", copy.c_str(), error.message().c_str());
                return 1;
            }
            fs::last_write_time(copy, fs::last_write_time(source));
        }
        char number[16];
        std::snprintf(number, sizeof number, "%05d", i);
        const fs::path name = directory / (prefix + number + suffix);
        if (::link(copy.c_str(), name.c_str()) != 0) {
            std::perror(name.c_str());
            return 1;
        }
    }
    return 0;
}
