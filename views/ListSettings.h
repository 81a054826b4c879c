#pragma once

#include "views/PictureListModel.h"

#include <string>
#include <vector>

class QSettings;

// What the catalogue list keeps between runs in Vel's settings (not in pictures.xml, which other
// people and programs share): each catalogue's sort, the report columns' widths the user set,
// and the thumbnails' size. Without a store (tests that set none) nothing is kept and the
// defaults apply.
class ListSettings {
public:
    static void SetStore(QSettings* settings);

    static PictureListModel::ListSort LoadSort(const std::string& directory);
    static void SaveSort(const std::string& directory, PictureListModel::ListSort sort);
    // Empty until the user has sized a column; fewer than the report's columns when they were
    // saved before the later columns came.
    static std::vector<int> LoadColumnWidths();
    static void SaveColumnWidths(const std::vector<int>& widths);
    // The side of the list's thumbnails (ThumbnailSize), 100 until the user chooses another.
    static int LoadThumbnailSize();
    static void SaveThumbnailSize(int side);
};
