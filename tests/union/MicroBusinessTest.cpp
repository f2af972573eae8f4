// The seller list and the seller detail against the local server's sellers: pages of 40 that are
// asked for again when they did not arrive, the detail's newer QR code, and saving the code only
// once it has loaded.
#include "MicroBusiness.h"

#include "BusinessInfoViewController.h"
#include "SellerScreenTest.h"
#include "TestPictures.h"

#include "store/WeiXinModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

#include "kit/services/PhotoLibrary.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace micro_business_test {

namespace {

// Both routes serve two purposes: they name the endpoint whose reply a test replaces, and they
// pick out that endpoint's requests in the server's record.
constexpr const char* ListRoute = "WsApp/getWeixinList";
constexpr const char* InfoRoute = "WsApp/getWeixinInfo";

class MicroBusinessTest : public union_tests::SellerScreenTest {
protected:
    // The list goes straight into the root screen's view, with no screen of its own. The tests
    // call nothing to load it; they wait for the first page after this returns.
    std::shared_ptr<MicroBusiness> showList() {
        auto root = appNav()->topViewController();
        auto list = MicroBusiness::initWithFrame(root->view()->bounds());
        root->view()->addSubview(list);
        return list;
    }
    // The count must match exactly, so a page added twice (80 rows instead of 40) runs into the
    // timeout and is not taken for an arrival.
    bool rowsArrive(const std::shared_ptr<MicroBusiness>& list, size_t count) {
        return waitUntil([&] { return list->dataSource().size() == count; });
    }
    // This calls the refresh callback directly instead of dragging. The list tells the direction
    // by the view handed over: the footer asks for the next page, while the tests pass the header
    // for page 1.
    void pullUp(const std::shared_ptr<MicroBusiness>& list) { list->refreshViewBeginRefreshing(*list->footer()); }
    // Each request becomes "page/limit" in the order received, such as "2/40". A missing parameter
    // leaves its side empty, so it shows up as a mismatch in the comparison.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& request : received(ListRoute)) {
            pages.push_back(request.pair("page").value_or("") + "/" + request.pair("limit").value_or(""));
        }
        return pages;
    }
    // The profile is set before the push, so the screen has something to show ahead of the
    // server's answer. Tests of the reply must therefore set it before calling this.
    std::shared_ptr<BusinessInfoViewController> openDetail(const std::string& id, const std::string& qrCode) {
        auto profile = WeiXinModel::jsonPaserOneWeiXinWithDictionary({{"id", id},
                                                                      {"weixin_name", "小鹿美妆"},
                                                                      {"weixin_id", "lumi_beauty"},
                                                                      {"desc", "正品美妆"},
                                                                      {"qr_code_img", qrCode}});
        auto detail = std::make_shared<BusinessInfoViewController>();
        detail->setWeixinModel(profile);
        appNav()->pushViewController(detail, true);
        transition();
        return detail;
    }
};

// The page number runs 1, then 1 again after the failed page 2, then 2 once the retry succeeds,
// and stays 2 after the page 3 that brings no rows. The header's refresh then starts over at page
// 1.
TEST_F(MicroBusinessTest, PagesOfFortyAreAskedForAgainWhenTheyDidNotArrive) {
    auto list = showList();
    EXPECT_TRUE(isShowing("微信号"));
    ASSERT_TRUE(rowsArrive(list, 40));
    EXPECT_TRUE(waitForText("小鹿美妆"));

    // The failing reply stays in force for the route until clearReplies() below, which has to come
    // before the second pull.
    setReply(ListRoute, devserver::replyOf(500, ""));
    pullUp(list);
    ASSERT_TRUE(waitForRequests(ListRoute, 2));
    // The server records a request before the list has dealt with the answer, so the page number
    // is waited for and not read at once.
    ASSERT_TRUE(waitUntil([&] { return list->page() == 1; })) << "the failed page is not skipped";
    EXPECT_EQ(list->dataSource().size(), 40u) << "the rows stay";

    server().clearReplies();
    pullUp(list);
    // The second page brings 6 rows, 40 + 6 = 46. A short page does not end the list: the next
    // pull still asks for page 3.
    ASSERT_TRUE(rowsArrive(list, 46));
    pullUp(list);
    ASSERT_TRUE(waitForRequests(ListRoute, 4));
    EXPECT_TRUE(waitForText("暂时只有这么多了~"));
    ASSERT_TRUE(waitUntil([&] { return list->page() == 2; }));
    EXPECT_EQ(list->dataSource().size(), 46u);

    list->refreshViewBeginRefreshing(*list->header());
    ASSERT_TRUE(waitForRequests(ListRoute, 5));
    ASSERT_TRUE(rowsArrive(list, 40)) << "the newest page replaces the rows";
    // The repeated "2/40" is the retry after the failure. Without the step back it would read
    // "3/40" and the rows of page 2 would be missing.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/40", "2/40", "2/40", "3/40", "1/40"}));
}

TEST_F(MicroBusinessTest, AReplyThatIsNoListKeepsTheRows) {
    auto list = showList();
    ASSERT_TRUE(rowsArrive(list, 40));
    // The first body is a well-formed envelope with a code other than 0, the second is no JSON at
    // all. They fail at different stages and must leave the same rows.
    for (const std::string& body : {devserver::envelope(5, "服务器忙"), std::string("<html></html>")}) {
        setApiReply(ListRoute, body);
        list->refreshViewBeginRefreshing(*list->header());
        advance(0.1);
        // There were 40 rows before the pull too, so their number cannot show that the reply was
        // handled. The header leaving its refreshing state does.
        ASSERT_TRUE(waitUntil([&] { return list->header()->state() != DreloBaseView::StateRefreshing; }));
        EXPECT_EQ(list->dataSource().size(), 40u) << body;
    }
}

TEST_F(MicroBusinessTest, ATappedSellerOpensTheDetailWithTheServersNewerQRCode) {
    auto list = showList();
    ASSERT_TRUE(rowsArrive(list, 40));
    ASSERT_TRUE(tapText("小鹿美妆"));
    transition();
    auto detail = std::dynamic_pointer_cast<BusinessInfoViewController>(appNav()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(isShowing("微商详情页"));
    EXPECT_TRUE(isShowing("微信号:lumi_beauty"));
    EXPECT_TRUE(isShowing("扫一扫上面的二维码，加我微信"));
    // The profile comes before the screen's view is made: the screen is still built once, with no
    // second set of unplaced texts over its top.
    std::function<int(const kit::ui::View&)> captions = [&](const kit::ui::View& view) {
        int found = view.displayedText() == "扫一扫上面的二维码，加我微信" ? 1 : 0;
        for (const auto& sub : view.subviews()) {
            // The lambda reaches itself through the std::function it captures by reference; a
            // plain auto variable could not be named inside its own initializer.
            found += captions(*sub);
        }
        return found;
    };
    EXPECT_EQ(captions(*detail->view()), 1);
    ASSERT_TRUE(waitForRequests(InfoRoute));
    // The id comes from the tapped row, which shows that the detail asks about that seller. A
    // request without wxid would give an empty optional and fail here.
    EXPECT_EQ(received(InfoRoute).back().pair("wxid"), "101");
}

TEST_F(MicroBusinessTest, TheDetailOfASellerWithoutADescriptionShowsNoEmptyLine) {
    // A profile without the "desc" key (an empty one reads as "暂无描述").
    auto profile = WeiXinModel::jsonPaserOneWeiXinWithDictionary(
        {{"id", "7"}, {"weixin_name", "小鹿美妆"}, {"weixin_id", "lumi_beauty"}});
    auto detail = std::make_shared<BusinessInfoViewController>();
    detail->setWeixinModel(profile);
    appNav()->pushViewController(detail, true);
    transition();
    auto desc = detail->descLabel();
    // Only the heading is left. A description line that is present but empty would appear as a
    // second entry.
    EXPECT_EQ(desc->visibleLines(), std::vector<std::string>{"简介"});
    // The frame is exactly one line high, so no blank space is kept below the heading for the
    // missing text.
    EXPECT_DOUBLE_EQ(desc->frame().height(), desc->font().lineHeight());
}

TEST_F(MicroBusinessTest, TheDetailReplacesTheQRCodeOnlyWithAnAcceptedProfile) {
    // A case gives the reply, whether its code takes over, and the toast to look for. Replies with
    // the codes 9001 and 5 expect no toast, while a code of 0 without a usable id or profile
    // expects the load failure. {{BASE}} in a reply comes back as the server's own address.
    struct Case {
        const char* what;
        std::string reply;
        bool replaced;
        std::string toast;
    } cases[] = {
        {"accepted",
         devserver::envelope(0, "",
                             R"({"id":"101","weixin_name":"别的名字","qr_code_img":"{{BASE}}/static/goods/4.png"})"),
         true, ""},
        {"no such seller", devserver::envelope(9001, "没有"), false, ""},
        {"server error", devserver::envelope(5, "忙", R"({"qr_code_img":""})"), false, ""},
        {"accepted without an id", devserver::envelope(0, "", R"({"weixin_name":"别的名字","qr_code_img":"x"})"), false,
         BusinessInfoViewController::LoadFailedToast},
        {"accepted without a profile", devserver::envelope(0, ""), false, BusinessInfoViewController::LoadFailedToast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reply is in place before the screen opens, because opening the detail is what sends
        // the request.
        setApiReply(InfoRoute, c.reply);
        auto detail = openDetail("101", serverBase() + "/static/goods/2.png");
        ASSERT_TRUE(waitForRequests(InfoRoute));
        // The code the detail opened with may land before the reply does: wait for the code the
        // reply leaves, loaded.
        const std::string expected =
            c.replaced ? serverBase() + "/static/goods/4.png" : serverBase() + "/static/goods/2.png";
        // The address alone changes before its picture has loaded, so the enabled save button is
        // part of the condition.
        EXPECT_TRUE(waitUntil(
            [&] { return detail->weixinModel()->qr_code_img == expected && detail->downQrcodeButton()->isEnabled(); }));
        // The accepted reply carries another name on purpose: of that reply, the QR code is taken
        // over and the name on screen is not.
        EXPECT_TRUE(isShowing("小鹿美妆")) << "the name stays the one the detail opened with";
        if (!c.toast.empty()) {
            EXPECT_TRUE(waitForText(c.toast));
        }
        appNav()->popToRootViewController(false);
        // Without this the next case's waitForRequests would be satisfied by the request of this
        // one and would not wait for its own.
        server().clearRequests();
    }
}

TEST_F(MicroBusinessTest, TheQRCodeIsSavedOnceLoadedAndARefusedAlbumSaysWhy) {
    // The seller's profile names this code, larger than the view that shows it.
    setReply("/static/goods/2.png", {200, testing_support::blankPng(1000, 1000), "image/png", {}, false});
    auto library = kit::PhotoLibrary::shared();
    auto detail = openDetail("101", serverBase() + "/static/missing.png");
    ASSERT_TRUE(waitForRequests(InfoRoute));
    advance(1);
    EXPECT_FALSE(detail->downQrcodeButton()->isEnabled()) << "the placeholder is nothing to save";
    appNav()->popToRootViewController(false);

    // A code larger than its 209-pt view is saved as the server drew it, not at the view's pixels.
    detail = openDetail("101", serverBase() + "/static/goods/2.png");
    // The requests were not cleared after the first detail, so this screen's own is the second.
    ASSERT_TRUE(waitForRequests(InfoRoute, 2)) << "the seller's profile names the same code";
    ASSERT_TRUE(waitUntil([&] { return detail->downQrcodeButton()->isEnabled(); }));
    // The picture on screen is scaled to its view: 209 points at two pixels each make 418. The
    // saved one below must still have all 1000.
    EXPECT_EQ(detail->qrcodeImg()->image()->pixelWidth(), 418);
    // The album is shared by the whole app, so it is checked to be empty first; the one photo
    // counted afterwards then comes from this tap.
    ASSERT_TRUE(library->photos().empty());
    ASSERT_TRUE(host().tap(detail->downQrcodeButton()));
    ASSERT_TRUE(waitForText("二维码已成功保存到相册"));
    ASSERT_EQ(library->photos().size(), 1u);
    EXPECT_EQ(library->photo(0)->pixelWidth(), 1000);
    advance(3);

    // Access is withdrawn after one successful save. The count staying at 1 shows both that the
    // refused save added nothing and that the earlier photo is kept.
    library->setAccessDenied(true);
    ASSERT_TRUE(host().tap(detail->downQrcodeButton()));
    ASSERT_TRUE(waitForText("保存失败了"));
    // The text is compared as it stands, including the two spaces before the last menu name.
    EXPECT_TRUE(isShowing("请在 设置 > 隐私 >  照片 中开启“露米”对照片的访问权限"));
    EXPECT_EQ(library->photos().size(), 1u);
}

} // namespace

} // namespace micro_business_test
