// The buy-link page's action panel and bottom bar as a shopper uses them: the panel slides up over
// the dimmed page and every way out closes it, its slots by the kind of opening, the watch toggle
// with its one-time explanation and its rollback when the server refuses, the collection list's
// own toggle, the shares, the QQ-group offer and the hand-overs to the browser and the computer.
#include "goods/LinkShareView.h"

#include "account/share/ShareFixture.h"

#include "goods/AcroScreenViewController.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/NavUniPush.h"

#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/net/Reachability.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace link_share_view_test {

namespace {

using namespace kit::ui;

// Real seconds the server's answers may take on a busy machine (sanitizer builds included).
constexpr double SlideSeconds = 0.4;
// The bottom edge of the screen, where the panel's own bottom must come to rest.
constexpr double ScreenHeight = 568;

// Stands in for the list that opened the page and writes down what it is told, in order. Comparing
// the whole vector therefore also catches a call too many.
class Opener : public GoodsLinkDelegate {
public:
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override {
        calls.push_back("goodsChanged:" + std::to_string(goods->feed_id));
    }
    void addPvStat() override { calls.push_back("addPvStat"); }
    std::vector<std::string> calls;
};

class LinkShareViewTest : public share_tests::ShareFixture {
protected:
    // The base fixture comes first; the network is then set explicitly, so that a test which takes
    // it away does not leave the next one offline.
    void SetUp() override {
        ShareFixture::SetUp();
        setNetwork(kit::NetworkStatus::WiFi);
    }
    // The status is kept in two places, Reachability and the app's own MMNetworkNotifcator, and
    // both are set so that they cannot disagree.
    static void setNetwork(int status) {
        kit::Reachability::shared()->setStatusForTesting(status);
        MMNetworkNotifcator::sharedNotifcator()->setNetStatus(status);
    }
    // Stores the user record directly, without going through a login on the server.
    void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }
    // Pushes the buy-link page of a fresh goods item, opened from a list of `type`.
    std::shared_ptr<GoodsLinkViewController> openPage(const std::string& type, int64_t status = 0) {
        // Kept in the fixture so that tests can read the status and count the page changes on it,
        // and alter its links while the page is open.
        item = std::make_shared<GoodsModel>();
        item->feed_id = 77;
        item->title = "【包邮】夏装特卖";
        item->collection_status = status;
        item->collection_count = 5;
        item->goods_url_for_ios = serverBase() + "/static/goods/1.html";
        item->goods_short_url = "https://s.example.cn/a1";
        item->shopModel = ShopModel::initShop();
        opener = std::make_shared<Opener>();
        // The page may be an object used by an earlier opening, so goods and delegate are set anew
        // each time, before the push brings it on screen.
        auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(type);
        page->setCurModel(item);
        page->setDelegate(opener);
        NavUniPush::push(page);
        transition();
        return page;
    }
    // The button that shows `picture`, frontmost first.
    std::shared_ptr<Button> buttonShowing(const std::string& picture) const {
        auto image = bundlePicture(picture);
        auto found = host().findAll([&](const View& view) {
            auto button = dynamic_cast<const Button*>(&view);
            // Without the check on `image`, a picture name the bundle does not know would match
            // buttons that have no picture at all.
            return image && button && button->currentImage() == image;
        });
        return found.empty() ? nullptr : std::dynamic_pointer_cast<Button>(found.front());
    }
    bool tapPicture(const std::string& picture) { return host().tap(buttonShowing(picture)); }
    // The bottom bar's more button, then the whole slide.
    void openPanel(const std::shared_ptr<GoodsLinkViewController>& page) {
        // An ASSERT ends only the function it stands in, so a failure here leaves the helper and
        // not the test that called it.
        ASSERT_TRUE(tapPicture("wap_more.png"));
        ASSERT_TRUE(page->shareView());
        advance(SlideSeconds);
    }
    // Three views of the same thing: the page has let go of the panel, the view tree holds none,
    // and one of its captions no longer shows.
    bool panelGone(const std::shared_ptr<GoodsLinkViewController>& page) const {
        return !page->shareView() && !host().findClass("LinkShareView") && !isShowing("微信朋友圈");
    }
    bool waitForAnswer(const std::function<bool()>& condition) { return waitUntil(condition); }
    // Where a caption's middle shows, in the panel's own coordinates.
    Point captionAt(const std::shared_ptr<GoodsLinkViewController>& page, std::string_view caption) const {
        auto label = host().findText(caption);
        if (!label) {
            // A caption that is not there gives a point outside the panel, which no expected slot
            // can equal.
            return {-1, -1};
        }
        // Converted because the label's frame is relative to its own parent, while the slots are
        // counted from the panel's corner.
        Rect frame = label->convertRectTo(label->bounds(), page->shareView().get());
        return {frame.midX(), frame.midY()};
    }

    std::shared_ptr<GoodsModel> item;
    std::shared_ptr<Opener> opener;
};

// Tags 0 to 3 have codes that are not in sequence, so they cannot be worked out by adding 200. A
// tag outside them, such as 7, gets the code of tag 0.
TEST_F(LinkShareViewTest, ShareCodesByButtonTag) {
    EXPECT_EQ(LinkShareView::shareCode(0), 200);
    EXPECT_EQ(LinkShareView::shareCode(1), 201);
    EXPECT_EQ(LinkShareView::shareCode(2), 203);
    EXPECT_EQ(LinkShareView::shareCode(3), 205);
    EXPECT_EQ(LinkShareView::shareCode(7), 200);
}

TEST_F(LinkShareViewTest, ThePanelSlidesUpOverTheDimmedPageAndEveryWayOutClosesIt) {
    auto page = openPage(GoodsLinkViewController::ListGoods);
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const std::vector<Way> ways{
        {"取消",
         [&] {
             ASSERT_TRUE(tapText("取消"));
         }},
        {"the panel outside its buttons",
         [&] {
             // 4 points from the left is inside the 16-point margin before the first button, and
             // 110 below the panel's top is still on the panel, so the touch meets the panel and
             // not the dimmed page.
             host().tapAt({4, ScreenHeight - LinkShareView::PanelHeight + 110});
         }},
        {"a caption",
         [&] {
             // Captions are labels beside the buttons: a touch on one closes the panel and shares
             // nothing.
             ASSERT_TRUE(tapText("微信好友"));
         }},
        {"the dimmed page",
         [&] {
             host().tapAt({160, 100});
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(tapPicture("wap_more.png"));
        // Held here because the page drops both views at the end of the slide, and they are still
        // examined after that.
        auto panel = page->shareView();
        auto dim = page->shareBgView();
        ASSERT_TRUE(panel && dim);
        // Halfway up, then its bottom on the screen's bottom over the page dimmed to 0.4.
        advance(SlideSeconds / 2);
        // The presentation is what shows at this moment of the animation. Its centre plus half the
        // height gives the panel's bottom edge, which lies below the screen's while the panel is
        // rising.
        double bottom = panel->presentation().center.y + LinkShareView::PanelHeight / 2;
        EXPECT_GT(bottom, ScreenHeight);
        EXPECT_LT(bottom, ScreenHeight + LinkShareView::PanelHeight);
        EXPECT_GT(dim->presentation().alpha, 0);
        EXPECT_LT(dim->presentation().alpha, 0.4);
        advance(SlideSeconds / 2);
        EXPECT_DOUBLE_EQ(panel->presentation().center.y + LinkShareView::PanelHeight / 2, ScreenHeight);
        EXPECT_DOUBLE_EQ(dim->presentation().alpha, 0.4);
        for (const char* caption :
             {"添加盯", "在Safari中打开", "跨屏抢购", "微信朋友圈", "新浪微博", "QQ好友", "微信好友"}) {
            EXPECT_TRUE(isShowing(caption)) << caption;
        }

        way.close();
        advance(SlideSeconds / 2);
        // The page keeps the panel until the slide down is over, so shareView() being set does not
        // mean that the panel is staying.
        EXPECT_TRUE(page->shareView()) << "still sliding down";
        EXPECT_GT(panel->presentation().center.y + LinkShareView::PanelHeight / 2, ScreenHeight);
        advance(SlideSeconds / 2);
        EXPECT_TRUE(panelGone(page));
        // The dimming view is checked on its own, as panelGone() does not look at it.
        EXPECT_FALSE(dim->superview());
    }
}

TEST_F(LinkShareViewTest, SlotsByTheKindOfOpening) {
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, int>> slots;
    };
    // Slots count from 0, left to right, four to a row, so slot 4 begins the second row.
    const std::vector<Case> cases{
        {GoodsLinkViewController::ListGoods,
         {{"添加盯", 0},
          {"在Safari中打开", 1},
          {"跨屏抢购", 2},
          {"微信朋友圈", 3},
          {"新浪微博", 4},
          {"QQ好友", 5},
          {"微信好友", 6}}},
        // Goods of an article cannot be watched here: everything moves one slot to the left.
        {GoodsLinkViewController::ArticleGoods,
         {{"在Safari中打开", 0}, {"跨屏抢购", 1}, {"微信朋友圈", 2}, {"新浪微博", 3}, {"QQ好友", 4}, {"微信好友", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto page = openPage(c.type);
        openPanel(page);
        // The type constants are C strings; turning one into std::string compares their text and
        // not their addresses.
        EXPECT_EQ(isShowing("添加盯"), c.type == std::string(GoodsLinkViewController::ListGoods));
        // Four buttons of 60 take 240 of the 320 points, and the rest is shared by five gaps: (320
        // - 240) / 5 = 16.
        float g = (320 - 240) / 5.0f;
        for (auto [caption, slot] : c.slots) {
            Point middle = captionAt(page, caption);
            // Slot 5 is the second place of the second row: 16 + 1 * 76 + 30 = 122 across.
            EXPECT_DOUBLE_EQ(middle.x, g + (slot % 4) * (g + 60) + 30) << caption;
            // The rows start at 25 and 125. Below that come the 60-point button, a gap of 5 and
            // half the caption's height, 6, so the caption middles are at 96 and 196.
            EXPECT_DOUBLE_EQ(middle.y, (slot / 4 == 0 ? 25 : 125) + 60 + 5 + 6) << caption;
        }
        ASSERT_TRUE(tapText("取消"));
        advance(SlideSeconds);
        // The page is closed as well as the panel, so that the next case starts from the list and
        // not on top of this page.
        page->closeButtonAction();
        transition();
    }
}

TEST_F(LinkShareViewTest, LoggedOutTheWatchAsksForALoginAndOnlyClosesThePanel) {
    auto page = openPage(GoodsLinkViewController::ListGoods);
    openPanel(page);
    ASSERT_TRUE(tapPicture("share_collection_new.png"));
    // The login text is looked for before any time passes, as the panel starts to leave on the
    // same tap.
    EXPECT_TRUE(isShowing(LinkShareView::WatchLoginText));
    advance(SlideSeconds);
    EXPECT_TRUE(panelGone(page));
    EXPECT_EQ(item->collection_status, 0);
    EXPECT_EQ(item->collection_count, 5);
    // Leaves time for a request to turn up before the server's list is found empty.
    advance(1);
    EXPECT_TRUE(received("Goods/addCollection").empty());
}

TEST_F(LinkShareViewTest, WatchingShowsAtOnceAndARefusalPutsItBack) {
    logIn();
    auto page = openPage(GoodsLinkViewController::ListGoods);
    openPanel(page);
    setApiReply("Goods/addCollection", devserver::envelope(10003, "盯的商品已达上限"));
    // Holding the answer back keeps the test between tap and reply for as long as it needs;
    // otherwise the refusal could undo the new state before it is seen.
    holdReply("Goods/addCollection");
    ASSERT_TRUE(tapPicture("share_collection_new.png"));
    ASSERT_TRUE(waitForRequests("Goods/addCollection"));
    // Before the server answers.
    EXPECT_TRUE(isShowing("已添加盯"));
    EXPECT_EQ(item->collection_status, 1);
    EXPECT_EQ(item->collection_count, 6);
    // The goods item kept by MMJsonPaserManager has to follow the page's own, both when the watch
    // is set and when it is taken back.
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getRightGoods()->collection_status, 1);

    releaseReplies();
    // The text shown is the one from the server's refusal.
    ASSERT_TRUE(waitForAnswer([&] { return isShowing("盯的商品已达上限"); }));
    EXPECT_TRUE(isShowing("添加盯"));
    // Finding the button by its picture and comparing it with colBtn() shows that the panel's own
    // button has its old picture back.
    EXPECT_EQ(buttonShowing("share_collection_new.png"), page->shareView()->colBtn());
    EXPECT_EQ(item->collection_status, 0);
    EXPECT_EQ(item->collection_count, 5);
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getRightGoods()->collection_status, 0);
    EXPECT_FALSE(isShowing(GoodsCell::WatchedToast));

    // The same tap now succeeds, which shows that the refusal left the toggle working.
    setApiReply("Goods/addCollection", devserver::envelope(0, ""));
    advance(3);
    ASSERT_TRUE(tapPicture("share_collection_new.png"));
    ASSERT_TRUE(waitForAnswer([&] { return isShowing(GoodsCell::WatchedToast); }));
    EXPECT_EQ(buttonShowing("share_collection_new_h.png"), page->shareView()->colBtn());
    auto sent = received("Goods/addCollection").back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "goods_id=77");
    EXPECT_EQ(sent.pair("goods_id"), "77");
    // One up from the restored 5. A rollback that had missed the count would give 7 here.
    EXPECT_EQ(item->collection_count, 6);
}

TEST_F(LinkShareViewTest, TheFirstUnwatchExplainsAndItsConfirmationUnwatches) {
    logIn();
    // The item starts out watched, with a count of 5.
    auto page = openPage(GoodsLinkViewController::ListGoods, 1);
    openPanel(page);
    ASSERT_TRUE(tapPicture("share_collection_new_h.png"));
    // The explanation comes before any change: the status stays 1 and no request goes out until it
    // is confirmed.
    ASSERT_TRUE(isShowing(GoodsCell::RemoveConfirmText));
    EXPECT_EQ(item->collection_status, 1);
    advance(1);
    EXPECT_TRUE(received("Goods/removeCollection").empty());

    ASSERT_TRUE(tapText("确定"));
    // As with watching, status and count change on the tap itself, before the server's answer is
    // waited for: 5 - 1 = 4.
    EXPECT_EQ(item->collection_status, 0);
    EXPECT_EQ(item->collection_count, 4);
    EXPECT_TRUE(isShowing("添加盯"));
    ASSERT_TRUE(waitForAnswer([&] { return isShowing(GoodsCell::UnwatchedToast); }));
    EXPECT_EQ(received("Goods/removeCollection").back().body, "goods_id=77");

    // Watched again, the next unwatch goes straight to the server.
    advance(3);
    ASSERT_TRUE(tapPicture("share_collection_new.png"));
    ASSERT_TRUE(waitForRequests("Goods/addCollection"));
    advance(3);
    ASSERT_TRUE(tapPicture("share_collection_new_h.png"));
    EXPECT_FALSE(isShowing(GoodsCell::RemoveConfirmText));
    // Two in all: the confirmed one above and this one, sent without asking.
    EXPECT_TRUE(waitForRequests("Goods/removeCollection", 2));
}

TEST_F(LinkShareViewTest, WithoutANetworkTheWatchChangesNothingButTellsTheLists) {
    logIn();
    auto page = openPage(GoodsLinkViewController::ListGoods);
    int changes = 0;
    // Counts the notifications that tell the lists of a change.
    auto observer = kit::AppContext::current().notifications().addObserver(
        GoodsCell::CollectChangeNotification, [&](const kit::Notification&) { ++changes; });
    openPanel(page);
    // Taken away only now, after the page has been opened online, so that the tap alone meets the
    // missing network.
    setNetwork(kit::NetworkStatus::NotReachable);
    ASSERT_TRUE(tapPicture("share_collection_new.png"));
    EXPECT_TRUE(isShowing(MMNetworkNotifcator::NoNetworkTip));
    EXPECT_TRUE(isShowing("添加盯"));
    EXPECT_EQ(item->collection_status, 0);
    // Exactly one, although the status did not change: a list that listens must read the status
    // from the goods item and not take the notification for a toggle.
    EXPECT_EQ(changes, 1);
    advance(1);
    EXPECT_TRUE(received("Goods/addCollection").empty());
}

TEST_F(LinkShareViewTest, TheCollectionListsToggleRunsOneBlockAndTellsTheServer) {
    logIn();
    int added = 0;
    int removed = 0;
    // Built by hand because openPage() sets no blocks. They are given before the push, together
    // with the goods item.
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::CollectionGoods);
    page->setAddBlock([&] { ++added; });
    page->setRemoveBlock([&] { ++removed; });
    item = std::make_shared<GoodsModel>();
    item->feed_id = 91;
    item->collection_status = 1;
    item->goods_url_for_ios = serverBase() + "/static/goods/1.html";
    page->setCurModel(item);
    NavUniPush::push(page);
    transition();
    openPanel(page);
    ASSERT_TRUE(tapPicture("share_collection_new_h.png"));
    // This kind of opening skips the explanation, even for a first unwatch.
    EXPECT_FALSE(isShowing(GoodsCell::RemoveConfirmText));
    EXPECT_EQ(item->collection_status, 0);
    EXPECT_TRUE(isShowing("添加盯"));
    // The block goes by the status before the tap: 1 means a removal, so the add block must stay
    // silent.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(added, 0);
    // This list has its own request, a GET with the goods id as object_id, in place of the
    // Goods/removeCollection POST.
    ASSERT_TRUE(waitForRequests("Fx/doAttention"));
    auto sent = received("Fx/doAttention").back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.pair("object_type"), "2");
    EXPECT_EQ(sent.pair("object_id"), "91");
    EXPECT_EQ(sent.pair("qid"), "1");
    EXPECT_TRUE(received("Goods/removeCollection").empty());

    // The next opening of the page does not run the last opener's blocks.
    page->closeButtonAction();
    transition();
    auto again = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::CollectionGoods);
    // The very same page object comes back, so anything left from the last opening would still be
    // on it. That is what makes the next checks meaningful.
    ASSERT_EQ(again, page);
    again->setCurModel(item);
    // Called directly, without pushing the page. The status was left at 0, so this is an add, and
    // the first opener's add block would count to 1 if it were still there.
    again->linkCollectAction();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(item->collection_status, 1);
}

TEST_F(LinkShareViewTest, ShareButtonsHandTheGoodsToTheirAppAndLeaveThePage) {
    // The apps have to be there before the buttons can hand anything over.
    installAll();
    struct Case {
        const char* picture;
        int64_t pending;
        std::function<void()> check;
    };
    // Two of the buttons lead to WeChat with the same pending value, so only the scene tells them
    // apart: Timeline for share_frind.png, Session for share_weixin.png.
    const std::vector<Case> cases{
        {"share_frind.png", AppDelegate::WeChatPending,
         [&] {
             EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Timeline);
         }},
        {"share_sina.png", AppDelegate::WeiboPending,
         [&] {
             EXPECT_FALSE(weibo()->sentMessages().empty());
         }},
        {"share_qq.png", AppDelegate::QQPending,
         [&] {
             EXPECT_EQ(qq()->sentMessages().back().target, kit::QQTarget::Friend);
         }},
        {"share_weixin.png", AppDelegate::WeChatPending,
         [&] {
             EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Session);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto page = openPage(GoodsLinkViewController::ListGoods);
        // Set before the panel is opened, so that the share finds a picture it can fetch from the
        // test server.
        item->goods_image = servePicture("/static/goods.jpg", noisyJpeg(64));
        openPanel(page);
        ASSERT_TRUE(tapPicture(c.picture));
        // Read straight after the tap, before the transition runs: the pending app and the shared
        // goods are recorded at once, not when the message goes out.
        EXPECT_EQ(pendingApp(), c.pending);
        EXPECT_EQ(manager()->shareGoods(), item);
        // The page leaves without its close, so the opener hears of the goods item first.
        EXPECT_EQ(opener->calls, std::vector<std::string>{"goodsChanged:77"});
        transition();
        advance(SlideSeconds);
        // One controller left means that the link page itself has gone, not just its panel.
        EXPECT_EQ(appNav()->viewControllers().size(), 1u);
        EXPECT_TRUE(panelGone(page));
        // The messages are examined only once the goods picture has come, as the share carries it.
        ASSERT_TRUE(pictureArrived());
        c.check();
    }
}

TEST_F(LinkShareViewTest, TheQQGroupOfferOpensTheGroupsCardInQQ) {
    auto page = openPage(GoodsLinkViewController::ListGoods);
    auto urls = kit::AppURLOpener::shared();
    auto& settings = kit::AppContext::current().settings();

    // Nothing to offer without a group number.
    ASSERT_TRUE(tapPicture("joinQun.png"));
    EXPECT_FALSE(isShowing("更多优惠"));
    // Put into the link as it stands, this number would add a second uin parameter, so the offer
    // must not appear at all.
    settings.setObject("goods_jiaqun", kit::Value{{"qun", "12345&uin=9"}, {"intro", "每天领券"}});
    ASSERT_TRUE(tapPicture("joinQun.png"));
    EXPECT_FALSE(isShowing("更多优惠")) << "a group number that is not a number";

    // The key is made of characters that have a meaning of their own in a query, to show that it
    // is escaped.
    settings.setObject("goods_jiaqun", kit::Value{{"qun", "123456"}, {"intro", "每天领券"}, {"ios_key", "k+y/=&x"}});
    ASSERT_TRUE(tapPicture("joinQun.png"));
    ASSERT_TRUE(isShowing("更多优惠"));
    EXPECT_TRUE(isShowing("每天领券\n\n群号：123456"));
    ASSERT_TRUE(tapText("取消"));
    EXPECT_FALSE(isShowing("更多优惠"));
    // Cancelling hands nothing over.
    EXPECT_TRUE(urls->openedURLs().empty());

    // Without QQ the link goes nowhere; with it, the group's card opens.
    ASSERT_TRUE(tapPicture("joinQun.png"));
    ASSERT_TRUE(tapText("立即加群"));
    // The button was tapped but QQ is not installed, so no link is opened. The offer closes all
    // the same and is asked for again below.
    EXPECT_TRUE(urls->openedURLs().empty());
    install({"qq"});
    ASSERT_TRUE(tapPicture("joinQun.png"));
    ASSERT_TRUE(tapText("立即加群"));
    ASSERT_EQ(urls->openedURLs().size(), 1u);
    // The number goes in as uin and the key is percent-encoded: + becomes %2B, / %2F, = %3D and &
    // %26. Unescaped, the & would cut the key short.
    EXPECT_EQ(urls->openedURLs().back(), "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=123456"
                                         "&key=k%2By%2F%3D%26x&card_type=group&source=external");
}

TEST_F(LinkShareViewTest, BrowserAndComputerHandTheGoodsOverAndTheBarMovesThePage) {
    auto page = openPage(GoodsLinkViewController::ListGoods);
    auto urls = kit::AppURLOpener::shared();
    // Looks at the top controller afresh on each call and gives null when that is another screen,
    // so it serves both visits below.
    auto computerScreen = [&] {
        return std::dynamic_pointer_cast<AcroScreenViewController>(appNav()->topViewController());
    };

    // The browser gets the short link; the panel stays.
    openPanel(page);
    ASSERT_TRUE(tapPicture("safari.png"));
    ASSERT_EQ(urls->openedURLs().size(), 1u);
    EXPECT_EQ(urls->openedURLs().back(), "https://s.example.cn/a1");
    EXPECT_TRUE(isShowing("在Safari中打开"));
    // A link that is not a web page is not handed on.
    item->goods_short_url = "javascript:alert(1)";
    // The item was changed under the open page, so the link is read at the tap. The count staying
    // at 1 shows that nothing was handed over.
    ASSERT_TRUE(tapPicture("safari.png"));
    EXPECT_EQ(urls->openedURLs().size(), 1u);

    // The panel's computer button closes the panel, then opens the computer screen.
    ASSERT_TRUE(tapPicture("cor_share_new.png"));
    transition();
    advance(SlideSeconds);
    // Also checked while the computer screen is on top: the panel must not be waiting on the page
    // when the shopper comes back.
    EXPECT_TRUE(panelGone(page));
    ASSERT_TRUE(computerScreen());
    EXPECT_EQ(computerScreen()->curGoods(), item);
    // Back to the link page, where the bar's button for the next step is.
    appNav()->popViewController(false);
    transition();

    // The bar's computer button, without a panel.
    ASSERT_TRUE(tapPicture("computer_browser.png"));
    transition();
    ASSERT_TRUE(computerScreen());
    EXPECT_EQ(computerScreen()->curGoods(), item);
    appNav()->popViewController(false);
    transition();

    // Reload asks the shop's page again; back returns to the page before.
    // Once the shop's page is there.
    ASSERT_TRUE(waitUntil([&] { return !page->jumpView(); }));
    ASSERT_TRUE(tapPicture("wap_refresh.png"));
    // The second request for this page; the first was its opening.
    ASSERT_TRUE(waitForRequests("/static/goods/1.html", 2));
    // A second page gives the web view a history, without which the back button would have nowhere
    // to go.
    page->webView()->followLink(serverBase() + "/static/goods/2.html");
    ASSERT_TRUE(waitUntil([&] { return page->webView()->currentURL() == serverBase() + "/static/goods/2.html"; }));
    ASSERT_TRUE(tapPicture("wap_back.png"));
    // Back moves within the web view, to the first shop page, and does not leave the link page.
    EXPECT_TRUE(waitUntil([&] { return page->webView()->currentURL() == serverBase() + "/static/goods/1.html"; }));
}

} // namespace

} // namespace link_share_view_test
