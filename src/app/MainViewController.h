#pragma once
// The root screen, the bottom of the app's stack: it holds the page holder MainView and does the
// app-wide jobs that need a long-lived owner: it fetches the activity configuration once per run
// (kept in the setting "activityConfig"), and on every "GetData" refreshes the follow list and,
// 2 s later, the mall attributes of shops; it lays the home page's new-tag reminder over itself;
// it follows night mode with its background.

#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Timer.h"
#include "kit/base/Value.h"

#include <memory>
#include <vector>

class MainView;
class RealShopModel;
class StatisGoodsCountView;
class TagModel;

class MainViewController : public MMViewController {
public:
    // Seconds between "GetData" and the mall-attribute request.
    static constexpr double ShopAttributeDelay = 2.0;

    static std::shared_ptr<MainViewController> init();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    const std::shared_ptr<MainView>& mainView() const { return m_mainView; }

    void getActivityConfig();
    void getShopAttribute();
    // "GetData": the follow list now, the mall attributes after ShopAttributeDelay (one fetch of
    // them waiting or on its way at a time).
    void getAllUserFollowList(const kit::Notification& notification);
    void changeNightMpde(const kit::Notification& notification);

    // "ShowRemindTagView" with a tag: its reminder is laid at once, or waits while the statistics
    // panel is up.
    void showNewTagView(const kit::Notification& notification);
    void showRemindTagViewWithTag(const std::shared_ptr<TagModel>& tag);
    // Where no reminder is waiting: nothing shows.
    void showStareView() {}
    const std::shared_ptr<TagModel>& remindTag() const { return m_remindTag; }

    // The goods statistics panel's place: nothing fills it yet. With a panel, "GetData" with YES
    // shows it over the root screen at most once a day and asks it to load.
    void setGoodsCountView(std::shared_ptr<StatisGoodsCountView> panel);
    const std::shared_ptr<StatisGoodsCountView>& goodsCountView() const { return m_goodsCountView; }
    void showGoodsCountView();
    void removeStatisGoodsCountView();
    // The rating prompt's rule (nothing sends it yet): lays the prompt over the key window when due.
    void loadScoreView();
    void openScoreView();

    void handleActivityConfig(const MMReplyEnvelope& reply);
    void dealShopAttributeData(const MMReplyEnvelope& reply);
    // One record per entry; an entry with JSON null in "shop_id", "login_url" or "shopping_cart"
    // is left out.
    static std::vector<std::shared_ptr<RealShopModel>> jsonRsm(const kit::Value& entries);

private:
    void build();
    void observe();
    void applyBackground(bool night);
    void layWaitingReminder();

    std::shared_ptr<MainView> m_mainView;
    std::shared_ptr<StatisGoodsCountView> m_goodsCountView;
    // False only while the statistics panel is up.
    bool m_showRemindTagView = true;
    std::shared_ptr<TagModel> m_remindTag;
    MMRequestSlot m_activityConfigRequest;
    // Every "GetData" sends its own request, as the follow list's does.
    MMRequestSlot m_shopAttributeRequest;
    kit::Timer m_shopAttributeTimer;
    std::vector<kit::ObserverToken> m_observers;
};
