/*
 * Counts callback calls to show that a document and a recent-file list report each real change
 * once and stay silent when a call changes nothing.
 */
#include "framework/CDocument.h"
#include "framework/RecentFileList.h"

#include <gtest/gtest.h>

// The shell's menus and title follow these calls instead of looking again and again.
namespace {

TEST(DocumentNotification, EveryRealChangeIsToldOnce) {
    CDocument document;
    int told = 0;
    document.SetOnChanged([&told](CDocument&) { ++told; });
    document.SetTitle("Summer");
    // Setting the value already held is no change, so the count stays at 1.
    document.SetTitle("Summer");
    EXPECT_EQ(told, 1);
    document.SetModifiedFlag(true);
    document.SetModifiedFlag(true);
    EXPECT_EQ(told, 2);
    document.SetModifiedFlag(false);
    EXPECT_EQ(told, 3);
    document.SetPathName("/photos/pictures.xml", false);
    document.SetPathName("/photos/pictures.xml", false);
    EXPECT_EQ(told, 4);
}

TEST(DocumentNotification, RecentFileListTellsEachChange) {
    RecentFileList recent;
    int told = 0;
    recent.SetOnChanged([&told] { ++told; });
    recent.Add("/a/pictures.xml");
    recent.Add("/b/pictures.xml");
    recent.Remove(0);
    // One path is left, so index 5 names nothing: the 3 calls are two additions and one removal.
    recent.Remove(5);
    EXPECT_EQ(told, 3);
    recent.Clear();
    EXPECT_EQ(told, 4);
    EXPECT_TRUE(recent.GetPaths().empty());
}

} // namespace
