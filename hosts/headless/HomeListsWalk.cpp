#include "HomeListsWalk.h"

#include "HomeWalk.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "articles/GroupViewController.h"
#include "home/FirstView.h"
#include "home/HotListView.h"
#include "home/RemindListView.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace headless {

namespace {

// The reminder channel is no tab of the server's list: a screen shows its list as the home page
// would in a slot.
class ReminderScreen : public kit::ui::ViewController {
public:
    void viewDidLoad() override {
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
        setTitle("开抢提醒");
        auto channel = TagModel::initTag();
        channel->tag_id = FirstView::RemindTagId;
        channel->tagName = "提醒";
        channel->tagDesc = "设置开抢提醒，开抢前5分钟通知你";
        list = RemindListView::initWithFrame(view()->bounds(), channel);
        list->setEntrance("首页");
        view()->addSubview(list);
    }

    std::shared_ptr<RemindListView> list;
};

} // namespace

std::vector<std::filesystem::path> walkHomeLists(Host& host, const std::filesystem::path& folder) {
    // Each list is pictured at rest: its rows and their pictures in.
    WalkPictures pictures(host, folder);
    auto page = showHomePage();
    if (!stepDone(host, page != nullptr, "home lists: the home page is not there")) {
        return pictures.written();
    }
    host.waitFor([&] { return channelSlot(*page, FirstView::HotTagId) > 0; });
    if (int64_t slot = channelSlot(*page, FirstView::HotTagId); slot > 0) {
        page->didSelectNameButtonIndex(slot);
        host.advance(SettleSeconds);
        host.waitFor([&] { return listShown(*page->listAt(slot)); });
        host.advance(SettleSeconds);
        pictures.take("home_hot");
    }

    auto screen = std::make_shared<ReminderScreen>();
    AppDelegate::current()->nav()->pushViewController(screen, false);
    host.advance(SettleSeconds);
    if (screen->list) {
        screen->list->tableViewReloadDataForce(false);
        host.waitFor([&] { return !screen->list->isRequesting() && listShown(*screen->list); });
        host.advance(SettleSeconds);
        pictures.take("home_remind");
    }
    AppDelegate::current()->nav()->popViewController(false);
    host.advance(SettleSeconds);

    // The group-buy list that the home page's group-buy block opens.
    auto groups = std::make_shared<GroupViewController>();
    AppDelegate::current()->nav()->pushViewController(groups, false);
    host.waitFor([&] { return !groups->dataSource().empty() && !groups->isLoading(); });
    host.advance(SettleSeconds);
    pictures.take("group_buy");
    AppDelegate::current()->nav()->popViewController(false);
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
