#pragma once

// Vel's version, as the build names it (the project's version in CMakeLists.txt), for
// `vel --version`, `velcat --version` and the About box.
const char* VelVersion();
