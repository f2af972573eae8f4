// The window's back (the desktop's Esc) over the app's panels and alerts, wherever they are laid
// (on the window, on the navigation view, in a screen's view): the frontmost closes as its own
// cancel or close control does, one with no such control stays, and the screen under it stays
// where it was (the home page on its channel, a pushed screen on top).
#include "account/LoginAlertView.h"
#include "app/ScoreAppView.h"
#include "credits/GiftExchangeAlert.h"
#include "feeds/NewTagView.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/sift/SiftRightView.h"
#include "feeds/sift/SiftView.h"
#include "feeds/siftnew/GuideLayer.h"
#include "goods/DislikeAlertView.h"
#include "goods/GoodsListHost.h"
#include "goods/LoaclDetailShareView.h"
#include "goods/LocalDetailViewController.h"
#include "goods/NavUniPush.h"
#include "home/ArticleHiddenView.h"
#include "home/FirstListView.h"
#include "home/FirstTopScrollView.h"
#include "home/FirstView.h"
#include "home/TagEditView.h"
#include "net/state/MMUserInfoManager.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/TagModel.h"
#include "union/UnionSharePanel.h"
#include "widgets/EditPhotoChooser.h"
#include "widgets/MMCustomAlertView.h"

#include "RunningAppTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace panel_back_test {

namespace {

constexpr const char* TagsRoute = "Subscribe/getTagList_v2";

// Whoever hears a panel's answers.
class Listener : public GoodsLinkDelegate,
                 public LocalDetailVCDelegate,
                 public EditPhotoDelegate,
                 public MMCustomAlertViewDelegate,
                 public DislikeAlertViewDelegate {
public:
    void goodsChanged(const std::shared_ptr<GoodsModel>&) override { heard.push_back("goodsChanged"); }
    void presentEditPhotoViewWithSelectTag(int64_t tag) override { heard.push_back("photo " + std::to_string(tag)); }
    void dissmissEditPhotoView() override {
        heard.push_back("photo closed");
        chooser.dismiss();
    }
    void mmAlertView(MMCustomAlertView&, int64_t index) override { heard.push_back("alert " + std::to_string(index)); }
    void clickedButtonAtIndex(int64_t index) override {
        heard.push_back("dislike " + std::to_string(index));
        if (dislike) {
            dislike->removeFromSuperview();
        }
    }
    std::vector<std::string> heard;
    EditPhotoChooser chooser;
    std::shared_ptr<DislikeAlertView> dislike;
};

class PlainScreen : public MMViewController {};

// An opened panel as the test reads it.
struct Opened {
    Opened(std::function<bool()> shows, std::vector<std::string> cancelHeard = {}, bool keepsBack = false)
        : shows(std::move(shows)), cancelHeard(std::move(cancelHeard)), keepsBack(keepsBack) {}
    // It shows.
    std::function<bool()> shows;
    // What its cancel reports, heard once the back has closed it (nothing for a panel whose cancel
    // only closes it).
    std::vector<std::string> cancelHeard;
    // It has no cancel: it stays, and the back goes no further.
    bool keepsBack = false;
};

struct Panel {
    const char* name;
    std::function<Opened()> open;
};

class PanelBackTest : public RunningAppTest {
protected:
    void SetUp() override {
        launchPastFirstRun();
        ASSERT_TRUE(waitForQuiet());
        home = homePage();
        ASSERT_TRUE(home);
        kit::AppContext::current().notifications().post("GetData");
        ASSERT_TRUE(waitForRequests(TagsRoute));
        ASSERT_TRUE(waitUntil([&] { return home->subViewArray().size() > 3 && !home->isRequestingTags(); }));
        advance(0.5);
        if (auto announced = host().find<NewTagView>()) {
            announced->closeAction();
        }
        // A channel of goods, whose lists float the filter button.
        for (int64_t index = 1; home->listAt(index); ++index) {
            if (home->listAt(index)->tagModel()->tag_id == 12) {
                channel = index;
            }
        }
        ASSERT_GT(channel, 0);
        home->didSelectNameButtonIndex(channel);
        advance(1);
        ASSERT_EQ(home->curIndex(), channel);
    }
    std::shared_ptr<kit::ui::NavigationController> nav() const { return AppDelegate::current()->nav(); }
    void transition() { advance(kit::ui::NavigationController::TransitionDuration); }
    std::shared_ptr<kit::ui::ViewController> push(std::shared_ptr<kit::ui::ViewController> screen) {
        nav()->pushViewController(screen, false);
        transition();
        return screen;
    }
    bool visible(const std::shared_ptr<kit::ui::View>& view) const {
        return view && view->window() && host().isVisible(*view);
    }
    // A view laid over the screen in front, as GiftExchangeAlert::askToExchange lays its overlay.
    std::shared_ptr<kit::ui::View> frontView() const { return GiftExchangeAlert::appRootViewController()->view(); }
    // The app's own alert over a screen pushed for it, heard by the listener.
    std::shared_ptr<MMCustomAlertView> showAlert(const char* message, const char* left, const char* right,
                                                 bool closeButton) {
        push(std::make_shared<PlainScreen>());
        auto alert = MMCustomAlertView::initWithTitle("", std::string(message), left, right, "", {});
        alert->setDelegate(listener);
        if (closeButton) {
            alert->showCloseBtn();
        }
        alert->show();
        return alert;
    }
    std::shared_ptr<GoodsModel> goods() const {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = 10;
        item->title = "韩版宽松加厚羊羔绒连帽卫衣";
        item->price = 59;
        item->publish_time = int64_t(host().clock().now()) - 3600;
        item->goods_endtime = int64_t(host().clock().now()) + 3600;
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopName = "小鹿家";
        return item;
    }

    std::shared_ptr<FirstView> home;
    int64_t channel = 0;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // What a panel's owner keeps while it shows.
    std::shared_ptr<kit::ui::View> keptView;
    std::shared_ptr<void> keptOwner;
};

TEST_F(PanelBackTest, TheFrontmostPanelClosesAsItsCancelDoesAndTheScreenUnderItStays) {
    const kit::ui::Rect screen = kit::ui::Screen::current().bounds();
    const std::vector<Panel> panels{
        // Over the home page.
        {"the channel editor",
         [&] {
             EXPECT_TRUE(host().tap(home->topScrollView()->moreBtn()));
             advance(0.5);
             return Opened{[&] {
                 return visible(home->tagEditView()) && home->topScrollView()->moreEdit();
             }};
         }},
        {"the new-tag pop-up",
         [&] {
             auto tag = TagModel::initTag();
             tag->tag_id = 4242;
             tag->tagName = "数码";
             kit::AppContext::current().notifications().post("ShowRemindTagView", tag);
             return Opened{[&] {
                 return host().find<NewTagView>() != nullptr;
             }};
         }},
        {"the sort pop-up",
         [&] {
             EXPECT_TRUE(host().tap(home->siftBtn()));
             advance(0.3);
             return Opened{[&] {
                 return visible(home->siftView());
             }};
         }},
        {"the rating prompt",
         [&] {
             auto prompt = ScoreAppView::initWithFrame(screen);
             host().window()->addSubview(prompt);
             keptView = prompt;
             return Opened{[&] { return host().find<ScoreAppView>() != nullptr; }, {}, true};
         }},
        // Over a pushed screen.
        {"the goods share panel",
         [&] {
             NavUniPush::sharedUniPush()->goodsListSelectGoods(goods(), listener, "A0461", "首页_热门_3");
             transition();
             auto detail = std::dynamic_pointer_cast<LocalDetailViewController>(nav()->topViewController());
             EXPECT_TRUE(detail);
             detail->shareAction();
             advance(0.5);
             return Opened{[&] {
                 return host().find<LoaclDetailShareView>() != nullptr;
             }};
         }},
        {"the login alert",
         [&] {
             push(std::make_shared<PlainScreen>());
             MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, "");
             return Opened{[&] {
                 return host().isShowing("啊哦，需要登录撒>_<");
             }};
         }},
        {"the photo chooser",
         [&] {
             auto form = push(std::make_shared<PlainScreen>());
             listener->chooser.show(*form->view(), listener);
             advance(0.5);
             return Opened{[&] { return host().isShowing("设置你的靓照"); }, {"photo closed"}};
         }},
        {"the filter panel",
         [&] {
             auto entry = FootprintsModel::initFootprintsModel();
             entry->fpID = -1;
             entry->fpName = "围巾";
             entry->fpCat = FootprintsModel::KindSearchText;
             auto list = std::make_shared<SearchListViewController>();
             list->setFpModel(entry);
             push(list);
             EXPECT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
             EXPECT_TRUE(host().tap(list->rightBtn()));
             advance(0.35);
             return Opened{[list, this] {
                 return visible(list->siftRightView());
             }};
         }},
        {"an alert of two buttons",
         [&] {
             showAlert("确定要删除吗？", "取消", "确定", false);
             return Opened{[&] { return host().isShowing("确定要删除吗？"); }, {"alert 0"}};
         }},
        {"an alert with its close button",
         [&] {
             showAlert("不再盯这件宝贝？", "确定", "", true);
             return Opened{[&] {
                 return host().isShowing("不再盯这件宝贝？");
             }};
         }},
        {"an alert with one answer",
         [&] {
             keptView = showAlert("恭喜您绑定成功", "确定", "", false);
             return Opened{[&] { return host().isShowing("恭喜您绑定成功"); }, {}, true};
         }},
        {"the gift exchange alert",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto alert = GiftExchangeAlert::notEnough(frontView()->bounds(), 500, 20, [this](int64_t tag) {
                 listener->heard.push_back("gift " + std::to_string(tag));
                 if (keptView) {
                     keptView->removeFromSuperview();
                 }
             });
             frontView()->addSubview(alert);
             keptView = alert;
             return Opened{[&] { return host().isShowing("你的积分不够"); }, {"gift 0"}};
         }},
        {"the union share panel",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto panel = std::make_shared<std::unique_ptr<UnionSharePanel>>();
             *panel = std::make_unique<UnionSharePanel>(UnionSharePanel::joinPageLayout(), [this, panel](int64_t tag) {
                 listener->heard.push_back("union " + std::to_string(tag));
                 panel->reset();
             });
             keptOwner = panel;
             return Opened{[&] { return host().isShowing("立即打开微信"); },
                           {"union " + std::to_string(UnionSharePanel::CloseTag)}};
         }},
        {"the dislike chooser",
         [&] {
             push(std::make_shared<PlainScreen>());
             listener->dislike = DislikeAlertView::initWithFrame(screen, kit::Value::parse(R"([{"name": "不感兴趣"}])"),
                                                                 "选择理由，减少此类推荐");
             listener->dislike->setDelegate(listener);
             host().window()->addSubview(listener->dislike);
             return Opened{[&] { return host().isShowing("选择理由，减少此类推荐"); },
                           {"dislike " + std::to_string(DislikeAlertView::CancelTag)}};
         }},
        {"the hide pop-up of a home block",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto popup = ArticleHiddenView::initWithFrame(screen, 200);
             popup->setHidden([this] { listener->heard.push_back("hidden"); });
             host().window()->addSubview(popup);
             return Opened{[&] {
                 return host().isShowing(ArticleHiddenView::DefaultTitle);
             }};
         }},
        {"the filter guide",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto guide = std::make_shared<GuideLayer>();
             guide->showWithType(GuideLayer::TypeSift);
             keptView = guide;
             return Opened{[&] { return host().find<GuideLayer>() != nullptr; }, {}, true};
         }},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        nav()->popToRootViewController(false);
        transition();
        listener->heard.clear();
        Opened opened = panel.open();
        auto under = nav()->topViewController();
        ASSERT_TRUE(opened.shows());
        listener->heard.clear();

        EXPECT_TRUE(host().window()->sendBack());
        advance(1);
        EXPECT_EQ(opened.shows(), opened.keepsBack);
        EXPECT_EQ(listener->heard, opened.cancelHeard);
        EXPECT_EQ(nav()->topViewController(), under) << "the screen under the panel stays";
        EXPECT_EQ(home->curIndex(), channel) << "the home page keeps its channel";
        if (auto alert = std::dynamic_pointer_cast<MMCustomAlertView>(keptView)) {
            alert->removeViewFromSuperview();
        } else if (keptView && opened.keepsBack) {
            keptView->removeFromSuperview();
        }
        keptView.reset();
        keptOwner.reset();
    }
}

} // namespace

} // namespace panel_back_test
