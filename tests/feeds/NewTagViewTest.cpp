// The new-tag pop-up over a screen: the tag's name on a badge sized to it, the tag recorded as
// announced beside the tags announced before, the close button, and the go button opening the
// tag's goods feed (with the category group unless the tag is a business tag).
#include "net/state/ServerAppFixture.h"

#include "feeds/NewTagView.h"
#include "feeds/SiftFeedListViewController.h"
#include "store/TagModel.h"

#include "kit/base/Settings.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace new_tag_view_test {

namespace {

std::shared_ptr<TagModel> tag(int64_t id, const std::string& name, bool business = false) {
    auto model = TagModel::initTag();
    model->tag_id = id;
    model->tagName = name;
    model->is_business = business;
    return model;
}

class NewTagViewTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        // The root screen it covers draws its own bars.
        appNav()->setNavigationBarHidden(true, false);
    }

    // As the root screen shows it: the block, then the tag, then over the screen.
    void show(const std::shared_ptr<TagModel>& announced) {
        auto screen = appNav()->topViewController();
        popup = NewTagView::initWithFrame(screen->view()->bounds());
        popup->setRemoveNewTagView([this](bool closed) { leftClosed = closed; });
        popup->setRemindTag(announced);
        screen->view()->addSubview(popup);
    }

    std::shared_ptr<NewTagView> popup;
    std::optional<bool> leftClosed;
};

TEST_F(NewTagViewTest, TheNameSitsOnABadgeSizedToItAndTheTagIsRecordedBesideTheEarlierOnes) {
    auto& settings = kit::AppContext::current().settings();
    settings.setObject("RemindedTags", kit::Value{{"7", true}});
    show(tag(12, "超长名字的秋冬保暖好物"));
    EXPECT_TRUE(isShowing("超长名字的秋冬保暖好物"));
    double nameWidth = kit::ui::TextLayout::measureLine(popup->titleLabel()->text(), popup->titleLabel()->font()).width;
    auto badge = popup->qmImageView()->frame();
    EXPECT_DOUBLE_EQ(badge.width(), nameWidth + 20);
    EXPECT_DOUBLE_EQ(badge.midX(), popup->contentView()->bounds().width() / 2);
    EXPECT_DOUBLE_EQ(badge.minY(), popup->titleLabel()->frame().minY());

    kit::Value reminded = settings.objectForKey("RemindedTags");
    EXPECT_EQ(reminded, (kit::Value{{"7", true}, {"12", true}}));
    EXPECT_TRUE(NewTagView::wasReminded(12));
    EXPECT_FALSE(NewTagView::wasReminded(13));

    ASSERT_TRUE(host().tap(popup->closeButton()));
    EXPECT_EQ(leftClosed, true);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

TEST_F(NewTagViewTest, GoOpensTheTagsFeedWithTheCategoryGroupUnlessTheTagIsABusinessTag) {
    for (bool business : {false, true}) {
        show(tag(12, "女装", business));
        ASSERT_TRUE(host().tap(popup->goButton()));
        transition();
        EXPECT_EQ(leftClosed, false);
        EXPECT_EQ(popup->superview(), nullptr);
        auto feed = std::dynamic_pointer_cast<SiftFeedListViewController>(appNav()->topViewController());
        ASSERT_TRUE(feed);
        EXPECT_EQ(feed->tagModel()->tag_id, 12);
        EXPECT_EQ(feed->sex(), 0);
        EXPECT_EQ(feed->sortType(), 0);
        EXPECT_EQ(feed->moreRadioCat(),
                  business ? SiftFeedListViewController::NoMoreGroup : SiftFeedListViewController::CategoryGroup);
        ASSERT_TRUE(waitForRequests("Goods/getTagGoodsList_v1", business ? 2 : 1));
        EXPECT_EQ(received("Goods/getTagGoodsList_v1").back().pair("tag_id"), "12");
        appNav()->popToRootViewController(false);
        leftClosed.reset();
    }
}

} // namespace

} // namespace new_tag_view_test
