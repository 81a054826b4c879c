#pragma once

#include <QString>

// Where the file and folder choosers start: the user's pictures folder, else the home
// directory, never wherever the program happened to be started.
QString PicturesDirectory();
