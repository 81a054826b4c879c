#pragma once

#include <fstream>
#include <string>

// VmRSS (resident now) or VmHWM (the most ever resident) of this process, in megabytes.
inline double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}
