// Views have no locks: changing the tree from another thread stops a debug build at once.
#include "TestApp.h"

#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <thread>

namespace view_thread_test {

namespace {

#ifndef NDEBUG
TEST(ViewThreadDeathTest, AddingASubviewFromAnotherThreadStopsTheApp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            testing_support::TestApp app;
            auto parent = std::make_shared<kit::ui::View>();
            std::thread worker([&] { parent->addSubview(std::make_shared<kit::ui::View>()); });
            worker.join();
        },
        "adding a subview called off the main loop");
}
#endif

} // namespace

} // namespace view_thread_test
