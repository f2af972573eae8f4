// The window's back (the desktop's Esc) over the app's panels and alerts, wherever they are laid
// (on the window, on the navigation view, in a screen's view) and however tall: the frontmost
// closes as its own cancel or close control does and leaves what that cancel leaves, one with no
// such control stays, and the screen under it stays where it was (the home page on its channel, a
// pushed screen on top). Every question of two answers the app asks is here with what the back
// leaves: never the answer that clears, deletes, quits, logs out or sends.
#include "account/EditInfoDelegate.h"
#include "account/EditInfoViewController.h"
#include "account/EditIntroViewController.h"
#include "account/LoginAlertView.h"
#include "account/MineViewCell.h"
#include "activities/ActivityInfoController.h"
#include "activities/ActivityModel.h"
#include "app/ScoreAppView.h"
#include "articles/DiscoverInfoVC.h"
#include "credits/GiftExchangeAlert.h"
#include "feeds/NewTagView.h"
#include "feeds/search/SearchFootCell.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchViewController.h"
#include "feeds/sift/SiftRightView.h"
#include "feeds/sift/SiftView.h"
#include "feeds/siftnew/GuideLayer.h"
#include "goods/DislikeAlertView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsDetailParts.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/GoodsListHost.h"
#include "goods/LoaclDetailShareView.h"
#include "goods/LocalDetailViewController.h"
#include "goods/NavUniPush.h"
#include "home/ArticleHiddenView.h"
#include "home/FirstListView.h"
#include "home/FirstTopScrollView.h"
#include "home/FirstView.h"
#include "home/TagEditView.h"
#include "net/state/GetSysComment.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ArticleModel.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/SearchHistory.h"
#include "store/ShopModel.h"
#include "store/TagModel.h"
#include "union/CerViewController.h"
#include "union/GetFansNewController.h"
#include "union/UnionSharePanel.h"
#include "union/WsWebWithJS.h"
#include "widgets/EditPhotoChooser.h"
#include "widgets/MMCustomAlertView.h"

#include "RunningAppTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/net/Reachability.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/WebView.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"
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

// start() waits for this request after posting "GetData", so that its wait on the home page's own
// state begins once loading is under way rather than before it.
constexpr const char* TagsRoute = "Subscribe/getTagList_v2";

// Whoever hears a panel's answers.
class Listener : public GoodsLinkDelegate,
                 public LocalDetailVCDelegate,
                 public EditPhotoDelegate,
                 public MMCustomAlertViewDelegate,
                 public kit::ui::AlertViewDelegate,
                 public EditInfoDelegate,
                 public DislikeAlertViewDelegate {
public:
    // These callbacks append one entry per call, with the tag or index in its text.
    // expectBackClosesEach compares the whole list, so a second report or a wrong answer fails
    // just as a missing one does.
    void goodsChanged(const std::shared_ptr<GoodsModel>&) override { heard.push_back("goodsChanged"); }
    void presentEditPhotoViewWithSelectTag(int64_t tag) override { heard.push_back("photo " + std::to_string(tag)); }
    // Plays the part of the chooser's owner: it records the cancel and then dismisses the chooser,
    // so the panel's `shows` check can turn false.
    void dissmissEditPhotoView() override {
        heard.push_back("photo closed");
        chooser.dismiss();
    }
    void mmAlertView(MMCustomAlertView&, int64_t index) override { heard.push_back("alert " + std::to_string(index)); }
    void alertViewClickedButtonAtIndex(kit::ui::AlertView&, int index) override {
        heard.push_back("system alert " + std::to_string(index));
    }
    void editInfoEnd() override {}
    // No panel lists this entry in its `cancelHeard`, so a back that logged the user out fails the
    // comparison.
    void logout() override { heard.push_back("logout"); }
    // Records the answer and then takes the chooser off its window. The pointer is null until the
    // dislike panel has been opened once, hence the check.
    void clickedButtonAtIndex(int64_t index) override {
        heard.push_back("dislike " + std::to_string(index));
        if (dislike) {
            dislike->removeFromSuperview();
        }
    }
    // Emptied before a panel opens and again once it shows, so what is compared comes from the
    // back alone.
    std::vector<std::string> heard;
    EditPhotoChooser chooser;
    std::shared_ptr<DislikeAlertView> dislike;
};

// Pushed under a panel to give the back something to pop by mistake: with the root below it the
// stack holds two screens, and a back that went through the panel would change the top one.
class PlainScreen : public MMViewController {};

// An opened panel as the test reads it.
struct Opened {
    // `shows` is called twice, before the back (it must be true) and after it (it must equal
    // `keepsBack`), so it should only read state. It runs after the opening lambda has returned:
    // locals of that lambda have to be captured by value, while a plain [&] is fine for members,
    // which are reached through the fixture.
    Opened(std::function<bool()> shows, std::vector<std::string> cancelHeard = {}, bool keepsBack = false)
        : shows(std::move(shows)), cancelHeard(std::move(cancelHeard)), keepsBack(keepsBack) {}
    // It shows.
    std::function<bool()> shows;
    // What its cancel reports, heard once the back has closed it (nothing for a panel whose cancel
    // only closes it).
    std::vector<std::string> cancelHeard;
    // It has no cancel: it stays, and the back goes no further.
    bool keepsBack = false;
    // What its cancel leaves besides (the history kept, nothing opened ...), read after the back.
    std::function<bool()> leaves;
    // Its cancel leaves the screen under it, as "残忍拒绝" does: the screen below shows then.
    bool popsTheScreen = false;
    // Puts back what the opening changed outside the app's screens.
    std::function<void()> tidy;

    // This and the two setters below work on a temporary and hand it on by move, so a panel can
    // chain them in its return statement. A named Opened would need std::move first.
    Opened leaving(std::function<bool()> check) && {
        leaves = std::move(check);
        return std::move(*this);
    }
    Opened poppingTheScreen() && {
        popsTheScreen = true;
        return std::move(*this);
    }
    Opened tidiedBy(std::function<void()> undo) && {
        tidy = std::move(undo);
        return std::move(*this);
    }
};

// Opening is put off until `open` is called, because expectBackClosesEach has to bring the app
// back to its root screen between panels. `name` labels the failures of that panel.
struct Panel {
    const char* name;
    std::function<Opened()> open;
};

class PanelBackTest : public RunningAppTest {
protected:
    void SetUp() override { start(kit::ui::Screen::Phone4); }
    // The app on a screen of `size` points, its home page on a channel of goods.
    void start(kit::ui::Size size) {
        // The sizes test calls start() several times on one fixture. A channel left from the
        // previous launch would let the check below pass even when this launch has no such
        // channel.
        channel = 0;
        // A chooser of the listener's stays on the screen it was first shown on, as a screen's own does.
        listener = std::make_shared<Listener>();
        launchPastFirstRun(size);
        ASSERT_TRUE(waitForQuiet());
        home = homePage();
        ASSERT_TRUE(home);
        kit::AppContext::current().notifications().post("GetData");
        ASSERT_TRUE(waitForRequests(TagsRoute));
        // Both conditions are needed before the lookup below: the request is over, and the home
        // page has more than three entries for listAt to look through.
        ASSERT_TRUE(waitUntil([&] { return home->subViewArray().size() > 3 && !home->isRequestingTags(); }));
        advance(0.5);
        // A new-tag pop-up that came with the launch is closed first, as it would lie over the
        // home page and could take the back meant for the first panel.
        if (auto announced = host().find<NewTagView>()) {
            announced->closeAction();
        }
        // A channel of goods, whose lists float the filter button.
        for (int64_t index = 1; home->listAt(index); ++index) {
            // The search begins at index 1 and ends at the first null list, so a `channel` of 0
            // afterwards means that tag 12 was not found. If two lists carried the tag, the later
            // index would be kept.
            if (home->listAt(index)->tagModel()->tag_id == 12) {
                channel = index;
            }
        }
        ASSERT_GT(channel, 0);
        // Selecting is followed by a second of app time before the index is read.
        // expectBackClosesEach relies on this index: it checks after each panel that the home page
        // is still on it.
        home->didSelectNameButtonIndex(channel);
        advance(1);
        ASSERT_EQ(home->curIndex(), channel);
    }
    // Asked of the current delegate on each call and not stored, so it follows the app that
    // start() launched last.
    std::shared_ptr<kit::ui::NavigationController> nav() const { return AppDelegate::current()->nav(); }
    void transition() { advance(kit::ui::NavigationController::TransitionDuration); }
    // Pushes without animation, yet still lets the time of a transition pass before the caller
    // goes on. The screen is returned so that it can be created in the call itself.
    std::shared_ptr<kit::ui::ViewController> push(std::shared_ptr<kit::ui::ViewController> screen) {
        nav()->pushViewController(screen, false);
        transition();
        return screen;
    }
    // The order matters: the null check guards the window check, and both come before the
    // dereference for the host. A view that was never created or is out of its window counts as
    // not visible.
    bool visible(const std::shared_ptr<kit::ui::View>& view) const {
        return view && view->window() && host().isVisible(*view);
    }
    // A view laid over the screen in front, as GiftExchangeAlert::askToExchange lays its overlay.
    std::shared_ptr<kit::ui::View> frontView() const { return GiftExchangeAlert::appRootViewController()->view(); }
    // The app's own alert over a screen pushed for it, heard by the listener.
    std::shared_ptr<MMCustomAlertView> showAlert(const char* message, const char* left, const char* right,
                                                 bool closeButton, MMCustomAlertView::Cancel cancel) {
        push(std::make_shared<PlainScreen>());
        // `cancel` decides what the back does, as the three callers show: Left closes the alert
        // and reports index 0, Close closes it with no report, and None leaves it standing.
        auto alert = MMCustomAlertView::initWithTitle("", std::string(message), left, right, "", {}, cancel);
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
        // Both times hang on the host's clock, not the wall clock, so the goods are on sale at
        // whatever time the test runs at. With the clock at 7200 they were published at 3600 and
        // end at 10800.
        item->publish_time = int64_t(host().clock().now()) - 3600;
        item->goods_endtime = int64_t(host().clock().now()) + 3600;
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopName = "小鹿家";
        return item;
    }

    // Opens each panel over the root screen, sends the window's back and checks what it leaves.
    void expectBackClosesEach(const std::vector<Panel>& panels) {
        for (const auto& panel : panels) {
            SCOPED_TRACE(panel.name);
            // Removes the screen the previous panel pushed. Without this the stack would grow from
            // panel to panel, and the next one would not open over the home page.
            nav()->popToRootViewController(false);
            transition();
            listener->heard.clear();
            // Taken before the opening, so nothingOpened() also catches an app that was opened by
            // merely showing the panel, not just one opened by the back.
            openedBefore = kit::AppURLOpener::shared()->openedURLs().size();
            Opened opened = panel.open();
            // Read after the opening, because many panels push their own screen first. Read
            // earlier, it would be the root screen and the comparison below would fail for them.
            auto under = nav()->topViewController();
            size_t depth = nav()->viewControllers().size();
            // A panel that did not open ends the run here. Going on would prove nothing: for a
            // panel that should close, `shows` would be false after the back just as if the back
            // had closed it.
            ASSERT_TRUE(opened.shows());
            // Drops whatever the opening itself reported, so that the list compared below holds
            // the answers to the back and nothing else.
            listener->heard.clear();

            // The back must count as handled even when the panel stays: a panel with no cancel
            // swallows it and does not pass it on to the screen below.
            EXPECT_TRUE(host().window()->sendBack());
            advance(1);
            EXPECT_EQ(opened.shows(), opened.keepsBack);
            EXPECT_EQ(listener->heard, opened.cancelHeard);
            if (opened.popsTheScreen) {
                // For the bind-phone prompt the stack holds the root and one plain screen, so a
                // depth of 2 has to become 1.
                EXPECT_EQ(nav()->viewControllers().size(), depth - 1) << "its cancel leaves the screen";
            } else {
                EXPECT_EQ(nav()->topViewController(), under) << "the screen under the panel stays";
            }
            // Runs a second after the back and may let more time pass itself, as the forced
            // upgrade prompt does to rule out a late exit.
            if (opened.leaves) {
                EXPECT_TRUE(opened.leaves()) << "what its cancel leaves";
            }
            EXPECT_EQ(home->curIndex(), channel) << "the home page keeps its channel";
            // The app's own alert is taken down through its own removal method. Another kept view
            // is removed by hand only if the back was meant to leave it, since otherwise its
            // cancel has already removed it. One left standing would be in front of the next panel
            // and take its back.
            if (auto alert = std::dynamic_pointer_cast<MMCustomAlertView>(keptView)) {
                alert->removeViewFromSuperview();
            } else if (keptView && opened.keepsBack) {
                keptView->removeFromSuperview();
            }
            // Both references are dropped only now: an owner has to live through the back to
            // answer its panel, but must not reach into the next panel's run.
            keptView.reset();
            keptOwner.reset();
            // Comes last, so that `leaves` has read the settings and the login state before they
            // are put back.
            if (opened.tidy) {
                opened.tidy();
            }
        }
    }
    // The goods detail's share panel over its screen.
    Panel goodsDetailSharePanel() {
        // Used by both lists of panels. The panel is looked up by its type and not by an instance,
        // so the check turns false only when no such view is left in the app.
        return {"the goods detail's share panel", [this] {
                    pushGoodsDetail()->shareAction();
                    advance(0.5);
                    return Opened{[this] {
                        return host().find<LoaclDetailShareView>() != nullptr;
                    }};
                }};
    }
    // The first goods row that shows in `list`.
    std::shared_ptr<GoodsCell> visibleCell(const std::shared_ptr<kit::ui::View>& list) const {
        // A row must belong to this list and be visible, since the host searches the whole app and
        // may come upon rows of other lists or rows scrolled out of sight. The result is null when
        // none qualifies, so callers test it before tapping.
        auto found = host().findAll([&](const kit::ui::View& view) {
            return dynamic_cast<const GoodsCell*>(&view) && view.isDescendantOf(list.get()) && host().isVisible(view);
        });
        return found.empty() ? nullptr : std::dynamic_pointer_cast<GoodsCell>(found.front());
    }
    // A search's goods list pushed over the home page, its first page in.
    std::shared_ptr<SearchListViewController> pushSearchList() {
        auto entry = FootprintsModel::initFootprintsModel();
        entry->fpID = -1;
        entry->fpName = "围巾";
        entry->fpCat = FootprintsModel::KindSearchText;
        auto list = std::make_shared<SearchListViewController>();
        // The search entry is set before the push so that the screen has its query when it comes
        // up. The wait that follows lets the first page arrive, which the row and filter panels
        // need.
        list->setFpModel(entry);
        push(list);
        EXPECT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        return list;
    }
    // The buy-link page of a goods item pushed over the home page.
    std::shared_ptr<GoodsLinkViewController> pushBuyLinkPage() {
        auto item = goods();
        // The link points at the test's own server, so opening the page depends on no outside
        // site.
        item->goods_url_for_ios = serverBase() + "/static/goods/1.html";
        auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::ListGoods);
        page->setCurModel(item);
        page->setDelegate(listener);
        NavUniPush::push(page);
        transition();
        return page;
    }
    // The goods detail of a goods item pushed over the home page.
    std::shared_ptr<LocalDetailViewController> pushGoodsDetail() {
        // This call pushes the detail itself, so the screen is picked up from the top of the stack
        // once the transition is over. The listener goes along as the detail's delegate.
        NavUniPush::sharedUniPush()->goodsListSelectGoods(goods(), listener, "A0461", "首页_热门_3");
        transition();
        auto detail = std::dynamic_pointer_cast<LocalDetailViewController>(nav()->topViewController());
        EXPECT_TRUE(detail);
        return detail;
    }
    // The login is held by the shared user manager and outlasts the panel's screens, so panels
    // that log in also name logOut in `tidiedBy`. Passing an empty `mobile` gives a user with no
    // bound phone, which the bind-phone prompt needs.
    static void logIn(const std::string& mobile = "13800138000") {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "10001"},
                                                         {"user_sign", "s10001"},
                                                         {"isActived", true},
                                                         {"user_name", "小满"},
                                                         {"mobile_number", mobile}});
    }
    // The app of `scheme` is on the phone while a question offers to open it.
    static void installApp(const char* scheme) { kit::AppURLOpener::shared()->setInstalled(scheme, true); }
    // A question showing `shown` that offers the app of `scheme`: the back opens nothing.
    Opened askingToOpenApp(const char* scheme, std::string shown) {
        // `shown` is captured by value because this function's parameter is gone by the time the
        // check runs.
        return Opened{[this, shown] {
                   return isShowing(shown);
               }}
            .leaving([this] { return nothingOpened(); })
            .tidiedBy([scheme] { kit::AppURLOpener::shared()->setInstalled(scheme, false); });
    }
    // No other app was opened since the panel was.
    bool nothingOpened() const { return kit::AppURLOpener::shared()->openedURLs().size() == openedBefore; }
    // The union's audit page, its server page in.
    std::shared_ptr<CerViewController> pushAuditPage() {
        auto audit = std::make_shared<CerViewController>();
        push(audit);
        // The page has to finish loading before pageSays() posts a message to it.
        EXPECT_TRUE(waitUntil([audit] { return !audit->isPageLoading(); }));
        return audit;
    }
    static void pageSays(UnionWebPage& page, const std::string& message) {
        // The page's message is itself JSON text, carried as a string under "data". The codeError
        // message, for instance, arrives as one string that the receiver still has to parse.
        page.webView()->postMessageFromPage(kit::Value{{"data", message}});
    }
    // Logging out is storing an empty object in place of the user's fields.
    static void logOut() { MMUserInfoManager::sharedPaser()->storeUserInfo(kit::Value::object()); }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }

    std::shared_ptr<FirstView> home;
    // An index among the home page's lists, not a tag id.
    int64_t channel = 0;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // What a panel's owner keeps while it shows.
    std::shared_ptr<kit::ui::View> keptView;
    // Typed as void so that it can hold a cell, a controller or a share panel alike. The shared
    // pointer still destroys the object as its real type.
    std::shared_ptr<void> keptOwner;
    size_t openedBefore = 0;

    std::vector<Panel> everyPanel();
};

// Every panel and question the app lays over a screen, each with what its cancel leaves.
std::vector<Panel> PanelBackTest::everyPanel() {
    // These lambdas run after this function has returned, so their [&] may reach members of the
    // fixture but no local variable declared here.
    return {
        // Over the home page.
        {"the channel editor",
         [&] {
             EXPECT_TRUE(host().tap(home->topScrollView()->moreBtn()));
             advance(0.5);
             // Both the editor and the state of its button are read, so the back has to close the
             // one and reset the other to pass.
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
             auto prompt = ScoreAppView::initWithFrame(kit::ui::Screen::current().bounds());
             host().window()->addSubview(prompt);
             // This prompt stays after the back, so it is kept for the loop to remove.
             keptView = prompt;
             return Opened{[&] { return host().find<ScoreAppView>() != nullptr; }, {}, true};
         }},
        // Over a pushed screen.
        goodsDetailSharePanel(),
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
             auto list = pushSearchList();
             EXPECT_TRUE(host().tap(list->rightBtn()));
             advance(0.35);
             return Opened{[list, this] {
                 return visible(list->siftRightView());
             }};
         }},
        {"an alert of two buttons",
         [&] {
             showAlert("确定要删除吗？", "取消", "确定", false, MMCustomAlertView::Cancel::Left);
             return Opened{[&] { return host().isShowing("确定要删除吗？"); }, {"alert 0"}};
         }},
        {"an alert with its close button",
         [&] {
             showAlert("不再盯这件宝贝？", "确定", "", true, MMCustomAlertView::Cancel::Close);
             return Opened{[&] {
                 return host().isShowing("不再盯这件宝贝？");
             }};
         }},
        {"an alert with one answer",
         [&] {
             keptView = showAlert("恭喜您绑定成功", "确定", "", false, MMCustomAlertView::Cancel::None);
             return Opened{[&] { return host().isShowing("恭喜您绑定成功"); }, {}, true};
         }},
        {"the gift exchange alert",
         [&] {
             push(std::make_shared<PlainScreen>());
             // The alert hands its tag to this callback and leaves the closing to it, as its
             // owners do. The callback finds the view through `keptView`, which is therefore set
             // before the back is sent.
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
             // The callback must be able to destroy the panel it is passed to, so the panel sits
             // in a shared box that exists before the panel does. Box and callback refer to each
             // other until reset() empties the box, which the close answer brings about.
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
             // Stored in the listener because the listener's callback removes the view when the
             // cancel tag arrives.
             listener->dislike = DislikeAlertView::initWithFrame(kit::ui::Screen::current().bounds(),
                                                                 kit::Value::parse(R"([{"name": "不感兴趣"}])"),
                                                                 "选择理由，减少此类推荐");
             listener->dislike->setDelegate(listener);
             host().window()->addSubview(listener->dislike);
             return Opened{[&] { return host().isShowing("选择理由，减少此类推荐"); },
                           {"dislike " + std::to_string(DislikeAlertView::CancelTag)}};
         }},
        {"the hide pop-up of a home block",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto popup = ArticleHiddenView::initWithFrame(kit::ui::Screen::current().bounds(), 200);
             // Recorded but not expected: `cancelHeard` is left empty, so a back that hid the
             // block would fail.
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
        // Questions of two answers: the back gives the one that changes nothing.
        {"the search history's clear question",
         [&] {
             // Starts from an empty history, so that exactly two entries afterwards mean that both
             // searches were kept. Entries from elsewhere would upset the count.
             SearchHistory::clear();
             SearchHistory::recordTypedSearch("围巾");
             SearchHistory::recordTypedSearch("毛衣");
             auto search = std::make_shared<SearchViewController>();
             search->setIsHome(true);
             push(search);
             EXPECT_TRUE(waitUntil([search] { return !search->indicator(); }));
             // Lays out the table so that the foot cell with the clear button is there to be
             // tapped.
             search->tableView()->layoutIfNeeded();
             EXPECT_TRUE(tapText(SearchFootCell::ClearTitle));
             return Opened{[&] {
                        return isShowing(SearchViewController::ClearAlertMessage);
                    }}
                 .leaving([] { return SearchHistory::entries().size() == 2; })
                 .tidiedBy([] { SearchHistory::clear(); });
         }},
        {"the upgrade prompt",
         [&] {
             // Set to the opposite of what is expected afterwards, so a false value must have been
             // written during this panel. Removing "latestUpdate" gives each launch of the sizes
             // test the same start.
             settings().setBool("UpdateRe", true);
             settings().removeObjectForKey("latestUpdate");
             // The force value sets this reply apart from the next one: with 1.0 the prompt is an
             // offer that the back closes, with 9.0 it is a demand that stays.
             GetSysComment::shareSysComment()->dealData(devserver::envelope(
                 0, "",
                 R"({"title": "发现新版本", "content": "9.0 更快更稳", "level": 2, "upgrade_value": "9.0",
                     "force_upgrade_value": "1.0", "upgrade_url": "https://example.com/zorva/9.0"})"));
             // The optional offer lets the app go on: the home page lays out its channels again.
             EXPECT_TRUE(waitForQuiet());
             home->didSelectNameButtonIndex(channel);
             advance(1);
             return Opened{[&] {
                        return isShowing("9.0 更快更稳");
                    }}
                 .leaving([&] { return nothingOpened() && !settings().boolForKey("UpdateRe"); });
         }},
        {"the forced upgrade prompt",
         [&] {
             GetSysComment::shareSysComment()->dealData(devserver::envelope(
                 0, "",
                 R"({"title": "必须升级", "content": "旧版本已停用", "level": 2, "upgrade_value": "9.1",
                     "force_upgrade_value": "9.0", "upgrade_url": null})"));
             keptView = host().find<MMCustomAlertView>();
             return Opened{[&] { return isShowing("旧版本已停用"); }, {}, true}.leaving([&] {
                 // An exit would come only after its animation, so that time has to pass before an
                 // empty exit status means that the app is still running.
                 advance(AppDelegate::ExitAnimationDuration);
                 return !host().exitStatus() && nothingOpened();
             });
         }},
        {"the bind-phone prompt",
         [&] {
             push(std::make_shared<PlainScreen>());
             logIn("");
             EXPECT_TRUE(MMUserInfoManager::sharedPaser()->showBindingWithTel(true));
             return Opened{[&] {
                        return isShowing("为了你的积分安全，签到前需要先绑定手机号码哦~");
                    }}
                 .poppingTheScreen()
                 .tidiedBy(logOut);
         }},
        {"a union page's copy question",
         [&] {
             installApp("weixin");
             push(std::make_shared<PlainScreen>());
             WsWebWithJS::sharedManager()->copeWeiXinId(
                 kit::Value{{"copy", "seller_0001"}, {"title", "微信号已复制"}, {"content", "去微信添加好友"}});
             return askingToOpenApp("weixin", "去微信添加好友");
         }},
        {"a union page's login question",
         [&] {
             push(std::make_shared<PlainScreen>());
             WsWebWithJS::sharedManager()->loginWithTitle("温馨提示", "登录后才能加入微商联盟");
             return Opened{[&] {
                 return isShowing("登录后才能加入微商联盟");
             }};
         }},
        {"the audit page's code question",
         [&] {
             // The temporary pointer may go at the end of this statement, as the navigation stack
             // keeps the page alive.
             pageSays(*pushAuditPage(), R"({"type":"codeError","data":"确认码不正确"})");
             return Opened{[&] {
                 return isShowing("确认码不正确");
             }};
         }},
        {"the audit page's WeChat question",
         [&] {
             installApp("weixin");
             pageSays(*pushAuditPage(), R"({"type":"clipWeixin","data":"seller_0001"})");
             return askingToOpenApp("weixin", "立即打开微信");
         }},
        {"the buy-link page's group offer",
         [&] {
             installApp("mqqapi");
             // The group offer is built from this setting, so it is stored before the page's
             // action runs.
             settings().setObject("goods_jiaqun",
                                  kit::Value{{"qun", "123456"}, {"intro", "加群领券"}, {"ios_key", "k"}});
             pushBuyLinkPage()->joinQunAction();
             return askingToOpenApp("mqqapi", "立即加群");
         }},
        {"the Mine page's hide question",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto cell =
                 MineViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default, MineViewCell::ReuseIdentifier);
             // The cell belongs to no table, so without this reference it would be destroyed when
             // the lambda returns, while its question is still showing. The fans page and the
             // activity page below are kept for the same reason, as neither is pushed.
             keptOwner = cell;
             cell->showAlert(1);
             return Opened{[&] {
                        return isShowing("确定隐藏首页推荐中“福利信息”吗？");
                    }}
                 .leaving([] { return !settings().boolForKey(MineViewCell::HiddenFuLiSetting); });
         }},
        {"the fans page's moments sheet",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto fans = std::make_shared<GetFansNewController>();
             keptOwner = fans;
             fans->alertBtnAction();
             return Opened{[&] {
                 return isShowing(" 分享至朋友圈");
             }};
         }},
        {"the data-saving question",
         [&] {
             push(std::make_shared<PlainScreen>());
             // Clears the mark of an earlier reminder, so the question can be asked again on each
             // launch. The change to cellular is what raises it, and settle() lets that change be
             // delivered.
             settings().removeObjectForKey("YetRemindNet");
             kit::Reachability::shared()->setStatusForTesting(kit::NetworkStatus::Cellular);
             host().settle();
             return Opened{[&] {
                        // Here the answer that the back gives leaves the switch on, so `leaves`
                        // expects true where the other setting checks expect false.
                        return isShowing("当前处于3G/4G网络，是否为你切换到省流量模式");
                    }}
                 .leaving([] { return settings().boolForKey("kSwitchStatus"); })
                 .tidiedBy([&] {
                     // Back to WiFi, so that the later panels do not run on a cellular connection.
                     kit::Reachability::shared()->setStatusForTesting(kit::NetworkStatus::WiFi);
                     host().settle();
                 });
         }},
        {"the ended goods question",
         [&] {
             push(std::make_shared<PlainScreen>());
             // The listener hears the system alert's button index: the back has to give 0, the
             // same answer as in the cross-screen offer below.
             GoodsDetailParts::showEndedAlert(*goods(), listener);
             return Opened{[&] { return isShowing("去看看"); }, {"system alert 0"}};
         }},
        {"the cross-screen offer",
         [&] {
             push(std::make_shared<PlainScreen>());
             GoodsDetailParts::showNoWapAlert(listener);
             return Opened{[&] { return isShowing("转向电脑浏览"); }, {"system alert 0"}};
         }},
        {"the profile's save question",
         [&] {
             logIn();
             auto profile = std::make_shared<EditInfoViewController>();
             profile->setDelegate(listener);
             push(profile);
             EXPECT_TRUE(host().tap(profile->introLabel()));
             transition();
             if (auto editor = std::dynamic_pointer_cast<EditIntroViewController>(nav()->topViewController())) {
                 // Selecting all makes the typed text replace the old intro. The profile must
                 // really differ from what is stored, or the back further down would leave it
                 // without asking.
                 editor->textView()->selectAll();
                 EXPECT_TRUE(type("换个简介"));
                 EXPECT_TRUE(tapText("确定"));
                 transition();
             }
             EXPECT_EQ(nav()->topViewController(), profile);
             // This first back raises the question, so the one sent by the loop is the second and
             // meets the alert. The alert stays, and the profile stays on top with its edit.
             EXPECT_TRUE(host().window()->sendBack()) << "the edited profile asks before it goes";
             keptView = host().find<kit::ui::AlertView>();
             return Opened{[&] { return isShowing("是否保存修改"); }, {}, true}.tidiedBy(logOut);
         }},
        {"the profile's logout sheet",
         [&] {
             logIn();
             auto profile = std::make_shared<EditInfoViewController>();
             profile->setDelegate(listener);
             push(profile);
             profile->logoutAction();
             return Opened{[&] {
                        // Two checks cover the logout: the user must still be logged in, and the
                        // listener, which is the profile's delegate, must not have heard "logout".
                        return host().find<kit::ui::ActionSheet>() != nullptr;
                    }}
                 .leaving([] { return MMUserInfoManager::sharedPaser()->userIsLogin(); })
                 .tidiedBy(logOut);
         }},
        {"the activity's delete question",
         [&] {
             push(std::make_shared<PlainScreen>());
             auto activity = std::make_shared<ActivityModel>();
             activity->zu_id = "3";
             activity->activity_id = "9";
             auto info = std::make_shared<ActivityInfoController>();
             info->setActivityModel(activity);
             keptOwner = info;
             info->deleteAction();
             return Opened{[&] {
                        return isShowing("确定删除该活动吗？");
                    }}
                 .leaving([&] {
                     // Lets a request that was just sent reach the server first. Without it an
                     // empty list could merely mean that the delete had not arrived yet.
                     host().settle();
                     return received(ActivityInfoController::DeletePath).empty();
                 });
         }},
    };
}

TEST_F(PanelBackTest, TheFrontmostPanelClosesAsItsCancelDoesAndTheScreenUnderItStays) {
    expectBackClosesEach(everyPanel());
}

// Every panel on windows of three sizes, with the tall ones that reach over the window's middle.
class PanelBackSizesTest : public PanelBackTest {
protected:
    // Keeps the base class from launching the app, as the test launches it itself once for each
    // size.
    void SetUp() override {}
};

TEST_F(PanelBackSizesTest, EveryPanelClosesOnTheBackWhateverItsHeightAndTheWindowsSize) {
    // The list is built before the first launch, when `home` is null and `channel` is 0. Its
    // lambdas read both through the fixture when they run, so the same list serves all three
    // sizes.
    std::vector<Panel> panels{
        {"the article's share panel",
         [&] {
             auto article = std::make_shared<ArticleModel>();
             article->article_id = "77";
             article->article_title = "夏日穿搭";
             article->article_url = DiscoverInfoVC::articleDetailURL();
             auto page = std::make_shared<DiscoverInfoVC>();
             page->setArtModel(article);
             page->setArticleChannel(1);
             push(page);
             page->shareAction();
             advance(0.5);
             return Opened{[page] {
                 return page->isShareSheetShown();
             }};
         }},
        {"the buy-link page's action panel",
         [&] {
             auto page = pushBuyLinkPage();
             page->navRightButtonAction();
             advance(0.5);
             // Capturing the page by value keeps it alive for the check after the back, whatever
             // the navigation stack does with it.
             return Opened{[page] {
                 return page->shareView() != nullptr;
             }};
         }},
        goodsDetailSharePanel(),
        {"a goods row's menu on the home page",
         [&] {
             // The row is looked for in the list of the selected goods channel. If none is
             // visible, `cell` is null, the tap is not tried and `shows` reports false.
             auto cell = visibleCell(home->listAt(channel));
             EXPECT_TRUE(cell && host().tap(cell->gRightBtn()));
             advance(0.5);
             return Opened{[cell] {
                 return cell && cell->isCollectViewOpen();
             }};
         }},
        {"a goods row's menu on a pushed list",
         [&] {
             auto list = pushSearchList();
             // Lays out the list first so that its rows exist when the first visible one is looked
             // up.
             list->view()->layoutIfNeeded();
             auto cell = visibleCell(list->view());
             EXPECT_TRUE(cell && host().tap(cell->gRightBtn()));
             advance(0.5);
             return Opened{[cell] {
                 return cell && cell->isCollectViewOpen();
             }};
         }},
    };
    // Each size gets a fresh launch, with a new home page, channel and listener, before both lists
    // of panels run on it. A failure is labelled with the size, such as "414x896", and then with
    // the panel's name.
    for (kit::ui::Size size : {kit::ui::Screen::Phone35, kit::ui::Screen::Phone4, kit::ui::Size{414, 896}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        start(size);
        expectBackClosesEach(everyPanel());
        expectBackClosesEach(panels);
    }
}

} // namespace

} // namespace panel_back_test
