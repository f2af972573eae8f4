#pragma once
// The app with its navigation stack on a chosen time of 2026-12-12 (Beijing time), talking to the
// local server, whose day of flash-sale slots (8, 10, 12, 14, 16 and 20 o'clock, each opening at
// ten past) begins by the app's clock. Opens the advance-notice screen as the Mine page does.

#include "watch/notices/AdvanceNoticeSection.h"
#include "watch/notices/NoticeViewController.h"

#include "net/state/ServerAppFixture.h"

#include "store/NoticeModel.h"

#include "kit/ui/NavigationController.h"

#include <memory>
#include <vector>

namespace notice_tests {

constexpr const char* NoticeRoute = "Basis/getPredictionList";
constexpr const char* GoodsRoute = "Goods/getPridictionGoodsList";
const std::vector<int64_t> DayHours{8, 10, 12, 14, 16, 20};

// Seconds since 1970 of hour:minute:second on the test day.
inline double at(int hour, int minute, int second = 0) {
    return kit::ManualClock::DefaultStart + (hour - 9) * 3600.0 + minute * 60.0 + second;
}

class NoticeScreenFixture : public testing_support::ScreenTest {
protected:
    void startAt(double time) {
        headless::HostOptions options;
        options.startTime = time;
        launchWith([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
    }
    std::shared_ptr<kit::ui::NavigationController> appNav() const { return AppDelegate::current()->nav(); }
    void transition() { advance(kit::ui::NavigationController::TransitionDuration); }

    // The screen after the server's day has arrived.
    std::shared_ptr<NoticeViewController> openNotices() {
        size_t before = received(NoticeRoute).size();
        auto screen = std::make_shared<NoticeViewController>();
        appNav()->pushViewController(screen, false);
        screen->view()->layoutIfNeeded();
        waitForAnswer(*screen, before + 1);
        return screen;
    }
    void waitForAnswer(NoticeViewController& screen, size_t requests) {
        ASSERT_TRUE(waitForRequests(NoticeRoute, requests));
        ASSERT_TRUE(waitUntil([&] { return !screen.isRequesting(); }));
        screen.tableView()->layoutIfNeeded();
    }
    static std::vector<int32_t> statuses(const NoticeViewController& screen) {
        std::vector<int32_t> found;
        for (const auto& slot : screen.noticeArray()) {
            found.push_back(slot->timeStatus);
        }
        return found;
    }
    static std::shared_ptr<AdvanceNoticeSection> headerOf(const NoticeViewController& screen, int section) {
        return std::dynamic_pointer_cast<AdvanceNoticeSection>(screen.tableView()->headerView(section));
    }
    static int sectionOfHour(const NoticeViewController& screen, int64_t hour) {
        for (size_t i = 0; i < screen.noticeArray().size(); ++i) {
            if (screen.noticeArray()[i]->hour == hour) {
                return int(i);
            }
        }
        return -1;
    }
};

} // namespace notice_tests
