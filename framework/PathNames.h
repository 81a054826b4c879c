#pragma once

#include <string>

// The two halves of a "/"-separated path, split at its last "/", so that a picture, a document
// and a temporary file beside another all split a path the same way.

// What follows the last "/"; the whole path when there is none.
std::string FileNameOf(const std::string& path);
// Up to and with the last "/"; empty when there is none.
std::string DirectoryOf(const std::string& path);
