#include "kit/net/CopyLedger.h"

#include <gtest/gtest.h>

namespace copy_ledger_test {

// The folder is read while copies are placed, read and removed on other threads; the reading may
// have looked at a copy before or after what was done to it. What the ledger was told stands: a copy
// placed keeps its weight and use, one removed stays removed even when the reading found it, one read
// keeps the later use, and one read that the reading did not find is gone.
TEST(CopyLedger, WhatItIsToldWhileTheFolderIsReadStandsOverTheReading) {
    kit::CopyLedger ledger;
    ledger.placed("placed", 5, 40);
    ledger.used("read", 50);
    ledger.used("readEarlier", 1);
    ledger.removed("removed");
    ledger.used("gone", 60);
    EXPECT_FALSE(ledger.isComplete());

    ledger.takeReading({{"placed", 3, 1}, {"read", 10, 20}, {"readEarlier", 6, 30}, {"removed", 7, 2}, {"left", 4, 3}});

    EXPECT_TRUE(ledger.isComplete());
    EXPECT_EQ(ledger.bytes(), 5 + 10 + 6 + 4);
    EXPECT_EQ(ledger.overLimit(0, ""), (std::vector<std::string>{"left", "readEarlier", "placed", "read"}));
    EXPECT_EQ(ledger.overLimit(14, "left"), (std::vector<std::string>{"readEarlier", "placed"}));

    ledger.used("read", 70);
    ledger.used("unknown", 80); // not a copy the complete ledger knows
    ledger.removed("placed");
    EXPECT_EQ(ledger.bytes(), 10 + 6 + 4);
    EXPECT_EQ(ledger.overLimit(0, ""), (std::vector<std::string>{"left", "readEarlier", "read"}));
}

} // namespace copy_ledger_test
