/*
 * Checks the exact text of a failed-call log entry and that an overlong line is cut to the limit.
 */
#include "catalogue/DebugLog.h"
#include "CatalogueDoubles.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugLog, CallFailureLineNamesFileLineCallAndCode) {
    LogCapture log;
    // This must stay directly above the logging call, whose own line number is expected in the
    // text.
    const int line = __LINE__ + 1;
    LogCallFailed("dom.save(writer)", debuglog::kSerialiseFailed);
    EXPECT_EQ(log.Text(), "DebugLogTest:" + std::to_string(line) +
                              "  HRCALL Failed: dom.save(writer)\n  hr = 0xa0000003\n");
}

TEST(DebugLog, LongLinesAreBounded) {
    LogCapture log;
    const std::string path(3 * debuglog::kMaxLine, 'p');
    DebugLog("DOM saved to: %s\n", path.c_str());
    // The limit includes the final line feed, which survives the cut.
    EXPECT_EQ(log.Text().size(), debuglog::kMaxLine);
    EXPECT_EQ(log.Text().rfind("DOM saved to: ppp", 0), 0u);
    EXPECT_EQ(log.Text().back(), '\n');
}

} // namespace
