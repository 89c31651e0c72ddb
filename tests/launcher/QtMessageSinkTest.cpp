/*
 * Checks that offscreen test runs count as headless and that displayed text turns a lone carriage
 * return into a newline, keeping CRLF.
 */
#include "platform/qt/QtMessageSink.h"

#include <gtest/gtest.h>

namespace lumi::platform {
namespace {

TEST(QtMessageSink, OffscreenRunsAreHeadlessAndBreakLinesAtLoneReturns) {
    EXPECT_TRUE(isHeadlessRun()) << "the tests run on the offscreen platform";
    EXPECT_EQ(displayedMessageText("files:\rCRC error\r\nnext\n"), "files:\nCRC error\r\nnext\n");
}

} // namespace
} // namespace lumi::platform
