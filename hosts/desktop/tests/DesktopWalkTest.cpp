// The whole app in the desktop window against the local server, as a person goes through it: the
// first-run pages, a login, then every page of the root screen and the main screens each one
// opens. The pointer clicks what shows (real X events); a screen is pushed only where nothing in the
// window leads to it. Each step waits for what its screen shows (the server's content included) and
// writes the window's picture into the pictures folder ($ZORVA_DESKTOP_SCREENS or the fixture's own).
#include "DesktopTestSupport.h"
#include "PersonSteps.h"

#include "AppDelegate.h"
#include "FLoginViewController.h"
#include "ForthCustomView.h"
#include "GuideViewController.h"
#include "MMViewController.h"
#include "MainView.h"
#include "MainViewController.h"
#include "WaitViewController.h"
#include "account/LoginViewController.h"
#include "account/MineView.h"
#include "account/MineViewController.h"
#include "activities/AcNotificationController.h"
#include "activities/ActivityListCell.h"
#include "activities/ActivityListView.h"
#include "activities/ActivityPreController.h"
#include "activities/ActivityViewController.h"
#include "activities/FGFActivityView.h"
#include "activities/HBActivityView.h"
#include "activities/HBWebView.h"
#include "activities/PublishActivityController.h"
#include "activities/WsAcListController.h"
#include "articles/ArticleMainController.h"
#include "articles/ArticleMainView.h"
#include "articles/ChannelViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/DiscoverView.h"
#include "credits/CreditMallView.h"
#include "credits/CreditMallViewVC.h"
#include "credits/CreditTaskViewController.h"
#include "credits/CreditViewController.h"
#include "feeds/NewTagView.h"
#include "feeds/SiftFeedListViewController.h"
#include "feeds/SortView.h"
#include "feeds/SortViewController.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchViewController.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/LocalDetailViewController.h"
#include "home/FirstListView.h"
#include "home/FirstTopScrollView.h"
#include "home/FirstView.h"
#include "home/MMTopNavBar.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ArticleModel.h"
#include "union/BusinessInfoViewController.h"
#include "union/GetFansViewController.h"
#include "union/MicroBusiness.h"
#include "union/MicroBusinessCell.h"
#include "union/MicroBusinessViewController.h"
#include "union/PublishViewController.h"
#include "union/WsGetFansView.h"
#include "watch/notices/NoticeViewController.h"
#include "watch/reminders/AlertViewController.h"
#include "watch/stare/STCurveTableViewCell.h"
#include "watch/stare/STGoodsTableViewCell.h"
#include "watch/stare/StareGoodsModel.h"
#include "watch/stare/StareViewController.h"

#include "kit/services/JavascriptBridge.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TextField.h"

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop_walk_test {

namespace {

using desktoptest::findShown;
using desktoptest::findText;

// The root screen's pages by MainView's numbering.
enum RootPage : int64_t { UnionPage = 1, ActivitiesPage = 2, DiscoverPage = 3, SortPage = 4, CreditMallPage = 5 };

// The account of the local server that is a seller of the union (uid 10002, seller 501).
constexpr const char* SellerPhone = "13900139000";
constexpr const char* SellerPassword = "pass1234";

class DesktopWalk : public desktoptest::LocalServerApp {
protected:
    // One step: what the person does (false when what they would use does not show), then what the
    // screen shows once it is there; the window's picture is written under the step's name.
    struct Step {
        std::string picture;
        std::function<bool()> act;
        std::function<bool()> shows;
    };

    // Steps that go on from where the one before left off: a step that fails ends its group.
    void walk(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.picture);
            ASSERT_TRUE(desktoptest::spinUntil([&] { return !nav()->isTransitioning(); }));
            m_whyNotClicked.clear();
            ASSERT_TRUE(step.act()) << "what the step uses does not show; the window shows "
                                    << desktoptest::shownTexts() << (m_whyNotClicked.empty() ? "" : "; ")
                                    << m_whyNotClicked;
            ASSERT_TRUE(desktoptest::spinUntil([&] { return !nav()->isTransitioning() && step.shows(); }))
                << "the window shows " << desktoptest::shownTexts();
            ASSERT_TRUE(writeShown(step.picture));
        }
    }

    // Why the last click of a step found nothing to click.
    std::string m_whyNotClicked;

    template <class Screen> std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(nav()->topViewController());
    }

    bool openRootPage(int64_t index) { return desktoptest::openRootPage(*nav(), index); }
    template <class Page> std::shared_ptr<Page> rootPage() const { return desktoptest::rootPage<Page>(*nav()); }

    // Clicks the view once it shows and stands still (at `spot`, fractions of its size, when given);
    // the app has handled the click on return.
    bool click(const std::function<std::shared_ptr<kit::ui::View>()>& find,
               std::optional<kit::ui::Point> spot = std::nullopt) {
        auto clicked = desktoptest::clickOn(host(), find, spot);
        if (!clicked) {
            m_whyNotClicked = clicked.message();
        }
        return static_cast<bool>(clicked);
    }
    bool click(const std::string& text) {
        return click([&] { return findText(text); });
    }
    template <class View> bool clickFirst() {
        return click([] { return findShown<View>(); });
    }

    // Clicks the field whose placeholder is `placeholder` and types plain ASCII into it.
    bool typeInto(const std::string& placeholder, const std::string& text) {
        auto typed = desktoptest::typeIntoField(host(), placeholder, text);
        if (!typed) {
            m_whyNotClicked = typed.message();
        }
        return static_cast<bool>(typed);
    }

    // A control of the Mine page while it shows.
    std::function<std::shared_ptr<kit::ui::View>()>
    mineControl(const std::shared_ptr<kit::ui::Button>& (MineView::*control)() const) {
        return [this, control]() -> std::shared_ptr<kit::ui::View> {
            auto mine = rootPage<MineView>();
            return mine ? ((*mine).*control)() : nullptr;
        };
    }

    // The pointer clicks the page's button that shows `label`, where the window shows it (the
    // page's CSS pixels are points), once the page shows it.
    bool clickInPage(kit::ui::WebView& page, const std::string& label) {
        std::string middle;
        auto comma = std::string::npos;
        if (!desktoptest::spinUntil([&] {
                middle = page.evaluateJavaScript(
                    "(function() { var b = Array.from(document.querySelectorAll('button')).find(function(e) { "
                    "return e.textContent == '" +
                    label +
                    "'; }); if (!b) return ''; var r = b.getBoundingClientRect(); return (r.left + r.width / 2) "
                    "+ ',' + (r.top + r.height / 2); })()");
                return (comma = middle.find(',')) != std::string::npos;
            })) {
            return false;
        }
        auto origin = page.convertRectTo(page.bounds(), nullptr).origin;
        desktoptest::clickAt(
            host(), {origin.x + std::stod(middle.substr(0, comma)), origin.y + std::stod(middle.substr(comma + 1))});
        return true;
    }

    bool push(const std::shared_ptr<kit::ui::ViewController>& screen) {
        nav()->pushViewController(screen, false);
        return true;
    }

    // Every web page on screen has loaded.
    static bool pagesLoaded() {
        for (const auto& view :
             findShown([](const kit::ui::View& v) { return dynamic_cast<const kit::ui::WebView*>(&v); })) {
            auto page = std::static_pointer_cast<kit::ui::WebView>(view);
            if (page->isLoading() || page->currentURL().empty()) {
                return false;
            }
        }
        return true;
    }

    bool shows(const std::string& text) const { return findText(text) != nullptr; }
    // No view in the tree moves or fades any more (the category tiles come in with a wave).
    static bool stillUnder(const std::shared_ptr<kit::ui::View>& view) {
        if (!view || view->hasRunningAnimations()) {
            return false;
        }
        for (const auto& subview : view->subviews()) {
            if (!stillUnder(subview)) {
                return false;
            }
        }
        return true;
    }
    bool showsPart(const std::string& part) const { return desktoptest::findTextContaining(part) != nullptr; }
};

TEST_F(DesktopWalk, APersonGoesThroughEveryPartOfTheAppInTheWindow) {
    ASSERT_TRUE(launch(Start::FirstRun));
    auto wait = top<WaitViewController>();
    ASSERT_TRUE(wait);
    auto startPicture = [&](int page) {
        return [this, wait, page] {
            return top<WaitViewController>() && wait->scroll()->contentOffset().x >= 320 * page - 1 &&
                   !wait->scroll()->isDragging() && !wait->scroll()->isDecelerating();
        };
    };
    auto swipeLeft = [this] {
        desktoptest::dragAlong(host(), {260, 300}, {40, 300});
        return true;
    };
    std::shared_ptr<GuideViewController> guide;
    walk({
        {"desktop_walk_01_start_1", [] { return true; }, startPicture(0)},
        {"desktop_walk_02_start_2", swipeLeft, startPicture(1)},
        {"desktop_walk_03_start_3", swipeLeft, startPicture(2)},
        // Past the last picture the first login offers itself.
        {"desktop_walk_04_first_login", swipeLeft,
         [&] {
             return top<FLoginViewController>() != nullptr;
         }},
        {"desktop_walk_05_gender", [&] { return click("稍后再说，立即进入"); },
         [&] {
             return (guide = top<GuideViewController>()) != nullptr;
         }},
        {"desktop_walk_06_gender_chosen", [&] { return click([&] { return guide->genderView()->girlImage(); }); },
         [&] {
             return guide->genderView()->genderSelect() == ForthCustomView::Woman;
         }},
        {"desktop_walk_07_home", [&] { return click([&] { return guide->genderView()->nextButton(); }); },
         [&] {
             return rootPage<FirstView>() && shows("精选福利");
         }},
    });
    ASSERT_FALSE(HasFailure()) << "the first run did not reach the root screen";

    // The home page announces a new channel over everything; the person closes it, then logs in
    // from the Mine page with the union seller's account.
    walk({
        {"desktop_walk_08_home_closed_announcement",
         [&] {
             return click([] {
                 auto announcement = findShown<NewTagView>();
                 return announcement ? announcement->closeButton() : nullptr;
             });
         },
         [&] {
             return !findShown<NewTagView>() && shows("精选福利");
         }},
        {"desktop_walk_10_mine", [&] { return openRootPage(MainView::MinePage); },
         [&] {
             return rootPage<MineView>() && shows("未登录");
         }},
        {"desktop_walk_11_login", [&] { return click(mineControl(&MineView::avatar)); },
         [&] {
             return top<LoginViewController>() != nullptr;
         }},
        {"desktop_walk_12_mine_logged_in",
         [&] {
             return typeInto("请输入邮箱/手机号", SellerPhone) && typeInto("密码", SellerPassword) && click("登录");
         },
         [&] {
             return MMUserInfoManager::sharedPaser()->userIsLogin() && rootPage<MineView>() && shows("周末");
         }},
    });
    ASSERT_FALSE(HasFailure()) << "the login did not succeed";

    // The home page: a channel's goods, a goods item, search, the welfare articles.
    auto firstGoods = [&] {
        auto home = rootPage<FirstView>();
        auto list = home ? home->listAt(home->curIndex()) : nullptr;
        return list && !list->goodsArray().empty() && findShown<GoodsCell>() != nullptr;
    };
    walk({
        {"desktop_walk_20_home_hot", [&] { return openRootPage(MainView::HomePage) && click("热门"); }, firstGoods},
        {"desktop_walk_21_goods_detail", [&] { return clickFirst<GoodsCell>(); },
         [&] {
             return top<LocalDetailViewController>() || top<GoodsLinkViewController>();
         }},
        {"desktop_walk_22_articles_feed",
         [&] { return openRootPage(MainView::HomePage) && click("推荐") && click("   更多“福利信息”点击进入 >"); },
         [&] {
             auto feed = top<ArticleMainController>();
             return feed && !feed->articleMainView()->pages().empty() &&
                    !feed->articleMainView()->pages().front()->dataSource().empty();
         }},
        {"desktop_walk_23_article",
         [&] {
             auto feed = top<ArticleMainController>();
             return feed && click(feed->articleMainView()->pages().front()->dataSource().front()->article_title);
         },
         [&] {
             // The page's script has spoken through the bridge: the page is there.
             auto article = top<DiscoverInfoVC>();
             return article && !article->isPageLoading() && !article->bridge()->lastMessageOrigin().empty();
         }},
        // A button of the page itself, clicked with the pointer: the engine takes the click and the
        // page asks the app for the article list of its channel, the feed's first (攻略).
        {"desktop_walk_24_article_channel",
         [&] {
             auto article = top<DiscoverInfoVC>();
             return article && clickInPage(*article->webView(), "更多攻略");
         },
         [&] {
             auto channel = top<ChannelViewController>();
             return channel && channel->channel_name() == "攻略";
         }},
    });

    // The home page's top bar: its category button and its Mine button push their screens.
    walk({
        {"desktop_walk_26_categories_from_home",
         [&] {
             return openRootPage(MainView::HomePage) && click([] {
                        auto bar = findShown<MMTopNavBar>();
                        return bar ? bar->leftButton() : nullptr;
                    });
         },
         [&] {
             auto categories = top<SortViewController>();
             return categories && !categories->sortView()->channelArray().empty() && shows("女装") &&
                    stillUnder(categories->sortView());
         }},
        {"desktop_walk_27_mine_from_home",
         [&] {
             return openRootPage(MainView::HomePage) && click([] {
                        auto bar = findShown<MMTopNavBar>();
                        return bar ? bar->rightButton() : nullptr;
                    });
         },
         [&] {
             return top<MineViewController>() && shows("周末");
         }},
    });

    // The union: its page, the fans hub, my micro-business and its profile form.
    walk({
        {"desktop_walk_30_union", [&] { return openRootPage(UnionPage); },
         [&] {
             return rootPage<WsGetFansView>() && !rootPage<WsGetFansView>()->indicatorView() && shows("互粉联盟");
         }},
        {"desktop_walk_31_union_fans", [&] { return click("互粉联盟"); },
         [&] {
             return top<GetFansViewController>() && !top<GetFansViewController>()->isShowingIndicator() &&
                    pagesLoaded();
         }},
        {"desktop_walk_32_my_micro_business", [&] { return openRootPage(UnionPage) && click("更多"); },
         [&] {
             return top<MicroBusinessViewController>() && shows("微信号:zhoumo_shop");
         }},
        {"desktop_walk_33_micro_business_form", [&] { return click("修改"); },
         [&] {
             return top<PublishViewController>() != nullptr;
         }},
    });
    // The seller list opens from the union's pages; nothing of the app's own places it, so it is
    // laid on a screen of its own. A tapped seller opens the seller's detail.
    std::shared_ptr<MicroBusiness> sellers;
    walk({
        {"desktop_walk_34_seller_list",
         [&] {
             auto holder = std::make_shared<MMViewController>();
             push(holder);
             sellers = MicroBusiness::initWithFrame(holder->view()->bounds());
             holder->view()->addSubview(sellers);
             return true;
         },
         [&] {
             return !sellers->dataSource().empty() && findShown<MicroBusinessCell>();
         }},
        {"desktop_walk_35_seller_detail", [&] { return clickFirst<MicroBusinessCell>(); },
         [&] {
             return top<BusinessInfoViewController>() != nullptr;
         }},
    });

    // The articles page, pulled down for the server's list; the categories and a category's goods.
    walk({
        {"desktop_walk_40_discover",
         [&] {
             if (!openRootPage(DiscoverPage)) {
                 return false;
             }
             desktoptest::dragAlong(host(), {160, 150}, {160, 400}, 0.6);
             return true;
         },
         [&] {
             return rootPage<DiscoverView>() && shows("冬季羽绒服怎么选？看完这篇不踩坑");
         }},
        {"desktop_walk_41_sort", [&] { return openRootPage(SortPage); },
         [&] {
             return rootPage<SortView>() && shows("女装") && stillUnder(rootPage<SortView>());
         }},
        {"desktop_walk_42_sift_feed", [&] { return click("女装"); },
         [&] {
             auto feed = top<SiftFeedListViewController>();
             return feed && !feed->isRequesting() && !feed->goodsArray().empty();
         }},
        {"desktop_walk_43_sift_panel",
         [&] {
             auto feed = top<SiftFeedListViewController>();
             return feed && click([&] { return feed->rightBtn(); });
         },
         [&] {
             return shows("筛选");
         }},
    });

    // The credit mall page and a gift; the mall screen, its tasks and the records.
    walk({
        {"desktop_walk_50_credit_mall", [&] { return openRootPage(CreditMallPage); },
         [&] {
             return rootPage<CreditMallView>() && !rootPage<CreditMallView>()->isRequesting() && shows("视频会员周卡");
         }},
        {"desktop_walk_51_credit_gift", [&] { return click("便携折叠雨伞"); },
         [&] {
             return nav()->viewControllers().size() == 2;
         }},
        // The Mine menu of this server has no credit rows: the screens its rows would open are pushed.
        {"desktop_walk_52_credit_mall_screen",
         [&] { return openRootPage(MainView::MinePage) && push(std::make_shared<CreditMallViewVC>()); },
         [&] {
             return top<CreditMallViewVC>() && shows("赚积分");
         }},
        {"desktop_walk_53_credit_tasks", [&] { return click("赚积分"); },
         [&] {
             return top<CreditTaskViewController>() && !top<CreditTaskViewController>()->dataArray().empty();
         }},
        {"desktop_walk_54_credit_records", [&] { return push(std::make_shared<CreditViewController>()); },
         [&] {
             return top<CreditViewController>() && !top<CreditViewController>()->isRequesting();
         }},
    });

    // The activities: the official page, the activity screen's reminder settings and the sellers'
    // lists behind its switch, an activity's preview, its seller's activities, the publishing form.
    std::shared_ptr<ActivityViewController> activities;
    walk({
        {"desktop_walk_60_activities", [&] { return openRootPage(ActivitiesPage); },
         [&] {
             auto page = rootPage<FGFActivityView>();
             return page && !page->officialPage()->webView()->isShowingIndicator() && pagesLoaded() &&
                    page->officialPage()->webView()->webView()->evaluateJavaScript("document.title") ==
                        "露米官方红包活动";
         }},
        {"desktop_walk_61_activity_screen",
         [&] { return push(activities = std::make_shared<ActivityViewController>()); },
         [&] {
             return top<ActivityViewController>() &&
                    !activities->getHbView()->officialPage()->webView()->isShowingIndicator() && pagesLoaded() &&
                    findShown<kit::ui::SegmentedControl>();
         }},
        {"desktop_walk_62_activity_reminders", [&] { return click([&] { return activities->alarmView(); }); },
         [&] {
             return top<AcNotificationController>() != nullptr;
         }},
        // Escape is the phone's back; the switch's second half shows the sellers' lists.
        {"desktop_walk_63_sellers_activities",
         [&] {
             desktoptest::pressKey(host(), XK_Escape);
             return click(
                 [&]() -> std::shared_ptr<kit::ui::View> {
                     return top<ActivityViewController>() && !nav()->isTransitioning()
                                ? findShown<kit::ui::SegmentedControl>()
                                : nullptr;
                 },
                 kit::ui::Point{0.75, 0.5});
         },
         [&] {
             // The pages slide sideways to the sellers' lists.
             auto pages = activities->getHbView()->bigScroll();
             return pages->contentOffset().x >= pages->bounds().width() && !pages->isAnimating() &&
                    findShown<ActivityListCell>() != nullptr;
         }},
        {"desktop_walk_64_activity_preview", [&] { return clickFirst<ActivityListCell>(); },
         [&] {
             return top<ActivityPreController>() != nullptr;
         }},
        {"desktop_walk_65_activities_of_seller",
         [&] { return click([] { return desktoptest::findTextContaining("活动:"); }); },
         [&] {
             auto list = top<WsAcListController>();
             return list && !list->acList_view()->isLoading() && !list->acList_view()->dataSource().empty();
         }},
        // The publish button shows only to sellers the server lets publish, and no account of the
        // local server may: the form it opens is pushed, and fills the seller's contacts from the server.
        {"desktop_walk_66_publish_form", [&] { return push(std::make_shared<PublishActivityController>()); },
         [&] {
             auto form = top<PublishActivityController>();
             return form && form->weiXinModel() && shows("确认，下一步");
         }},
    });

    // Mine: the watch list and a price curve, its entries, the reminders and notices, the settings.
    std::shared_ptr<StareGoodsModel> curved;
    auto foldOfCurvedRow = [&]() -> std::shared_ptr<kit::ui::View> {
        for (const auto& view :
             findShown([](const kit::ui::View& v) { return dynamic_cast<const STGoodsTableViewCell*>(&v); })) {
            const auto& goods = std::static_pointer_cast<STGoodsTableViewCell>(view)->stareGoods();
            if (goods && (curved ? goods == curved : goods->isShowCurve)) {
                curved = goods;
                return std::static_pointer_cast<STGoodsTableViewCell>(view)->foldButton();
            }
        }
        return nullptr;
    };
    walk({
        {"desktop_walk_70_watch_list", [&] { return openRootPage(MainView::MinePage) && click("盯着的商品"); },
         [&] {
             return top<StareViewController>() && !top<StareViewController>()->isLoadingList() &&
                    findShown<STGoodsTableViewCell>();
         }},
        // The list opens its first goods item's price curve by itself: the row's fold closes it and
        // opens it again.
        {"desktop_walk_71_price_curve_closed", [&] { return click(foldOfCurvedRow); },
         [&] {
             auto watch = top<StareViewController>();
             return watch && curved && !curved->isShowCurve && !findShown<STCurveTableViewCell>() &&
                    stillUnder(watch->tableView());
         }},
        {"desktop_walk_71_price_curve", [&] { return click(foldOfCurvedRow); },
         [&] {
             auto curve = findShown<STCurveTableViewCell>();
             return curve && curve->stareGoods() == curved && stillUnder(curve);
         }},
        {"desktop_walk_72_watch_price_down",
         [&] { return click(StareViewController::tabTitles()[StareViewController::PriceDownGoods]); },
         [&] {
             return top<StareViewController>() && !top<StareViewController>()->isLoadingList();
         }},
        {"desktop_walk_73_reminders",
         [&] { return openRootPage(MainView::MinePage) && push(std::make_shared<AlertViewController>()); },
         [&] {
             return top<AlertViewController>() != nullptr;
         }},
        {"desktop_walk_74_notices",
         [&] { return openRootPage(MainView::MinePage) && push(std::make_shared<NoticeViewController>()); },
         [&] {
             return top<NoticeViewController>() && !top<NoticeViewController>()->isRequesting();
         }},
        {"desktop_walk_75_settings",
         [&] { return openRootPage(MainView::MinePage) && click(mineControl(&MineView::settingsButton)); },
         [&] {
             return nav()->viewControllers().size() == 2;
         }},
        {"desktop_walk_76_profile",
         [&] { return openRootPage(MainView::MinePage) && click(mineControl(&MineView::avatar)); },
         [&] {
             return nav()->viewControllers().size() == 2;
         }},
    });
    // The Mine page's tiles and menu rows, each opening a screen of its own.
    const std::pair<const char*, const char*> entries[] = {
        {"购物车 ", "desktop_walk_77_cart"},
        {"我的订单 ", "desktop_walk_78_orders"},
        {"我的试用 ", "desktop_walk_79_trials"},
        {"收藏的文章", "desktop_walk_80_shared_articles"},
        {"推荐中显示内容开关", "desktop_walk_81_recommend_switches"},
        {"视图切换", "desktop_walk_82_list_style"},
        {"推荐应用给好友", "desktop_walk_83_recommend_app"},
        {"建议与帮助", "desktop_walk_84_suggestion"},
        {"加入我们", "desktop_walk_85_join_us"},
    };
    for (const auto& [entry, picture] : entries) {
        walk({{picture, [&, entry = std::string(entry)] { return openRootPage(MainView::MinePage) && click(entry); },
               [&] {
                   return nav()->viewControllers().size() == 2 && pagesLoaded();
               }}});
    }

    // Search from the home page's search tab: its search box opens the search screen; a typed word
    // the server does not know finds nothing, a hot word back on the search screen finds goods.
    walk({
        {"desktop_walk_90_home_search_tab",
         [&] {
             return openRootPage(MainView::HomePage) && click([&] {
                        auto home = rootPage<FirstView>();
                        return home && !home->topScrollView()->btnArray().empty()
                                   ? home->topScrollView()->btnArray().front()
                                   : nullptr;
                    });
         },
         [&] {
             // The channels slide over to the search tab.
             auto home = rootPage<FirstView>();
             return home && home->curIndex() == 0 && home->scrollView()->contentOffset().x == 0 &&
                    !home->scrollView()->isAnimating() && !home->scrollView()->isDecelerating() &&
                    findShown<kit::ui::TextField>();
         }},
        {"desktop_walk_91_search", [&] { return clickFirst<kit::ui::TextField>(); },
         [&] {
             return top<SearchViewController>() && top<SearchViewController>()->textField()->isFirstResponder();
         }},
        {"desktop_walk_92_search_nothing_found",
         [&] {
             desktoptest::typeKeys(host(), "maoyi");
             desktoptest::pressKey(host(), XK_Return);
             return true;
         },
         [&] {
             auto results = top<SearchListViewController>();
             return results && !results->isRequesting() && showsPart("当前没有你想要的搜索结果");
         }},
        // Escape is the phone's back.
        {"desktop_walk_93_search_hot_word_results",
         [&] {
             desktoptest::pressKey(host(), XK_Escape);
             return desktoptest::spinUntil([&] { return top<SearchViewController>() && !nav()->isTransitioning(); }) &&
                    click("羽绒服");
         },
         [&] {
             auto results = top<SearchListViewController>();
             return results && !results->isRequesting() && !results->goodsArray().empty();
         }},
    });
}

} // namespace

} // namespace desktop_walk_test
