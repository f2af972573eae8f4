// The share sheet as a person taps it: a service closes the sheet and then shares to it, "取消" and
// a touch beside the buttons only close it.
#include "ShareView.h"
#include "OpenOAuthManager.h"

#include "WindowTest.h"

#include "kit/ui/Window.h"

#include <string>
#include <vector>

namespace {

class SheetOwner : public ShareViewDelegate {
public:
    void dissmissShareView() override { calls.push_back("dismiss"); }
    void presentShareTextViewController(int64_t shareType) override { calls.push_back(std::to_string(shareType)); }
    std::vector<std::string> calls;
};

class ShareViewTest : public testing_support::WindowTest {
protected:
    std::shared_ptr<ShareView> showSheet(int64_t shareType) {
        auto sheet = ShareView::initWithFrame({0, 0, 320, 288});
        sheet->setShareType(shareType);
        sheet->setDelegate(owner);
        window->addSubview(sheet);
        return sheet;
    }
    std::shared_ptr<SheetOwner> owner = std::make_shared<SheetOwner>();
};

TEST_F(ShareViewTest, AServiceClosesTheSheetAndSharesToIt) {
    auto sheet = showSheet(2);
    for (const char* text : {"分享", "微信好友", "QQ好友", "新浪微博", "微信朋友圈", "取消"}) {
        EXPECT_TRUE(host.isShowing(text)) << text;
    }
    struct Case {
        const char* button;
        int64_t shareType;
    } cases[] = {{"微信好友", OpenOAuthManager::WeChatChat},
                 {"QQ好友", OpenOAuthManager::QQFriend},
                 {"新浪微博", OpenOAuthManager::Weibo},
                 {"微信朋友圈", OpenOAuthManager::WeChatMoments}};
    for (const Case& c : cases) {
        owner->calls.clear();
        ASSERT_TRUE(host.tapText(c.button));
        EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss", std::to_string(c.shareType)})) << c.button;
    }
    EXPECT_TRUE(sheet->superview()) << "the owner takes the sheet away";
}

TEST_F(ShareViewTest, CancelATouchBesideTheButtonsAndShareTypeOneOnlyClose) {
    showSheet(2);
    ASSERT_TRUE(host.tapText("取消"));
    tap({160, 200});
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss", "dismiss"}));

    owner->calls.clear();
    showSheet(1);
    ASSERT_TRUE(host.tapText("QQ好友"));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss"}));
}

} // namespace
