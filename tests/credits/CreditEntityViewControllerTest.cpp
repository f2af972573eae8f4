// The page of one physical gift exchange: the shipping state strip by the record's state, the
// gift's name, picture and credits, and where the information block starts as the name grows.
#include "credits/CreditEntityViewController.h"

#include "net/state/ServerAppFixture.h"

#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

namespace credit_entity_view_controller_test {

namespace {

using kit::ui::Color;

class CreditEntityViewControllerTest : public net_tests::ServerAppFixture {
protected:
    // Only the state and the name vary between tests; the other fields are fixed so that texts and
    // heights can be compared from page to page. The record is set before the push, as the page is
    // built from it.
    std::shared_ptr<CreditEntityViewController> open(int64_t status, std::string detail = "保温杯") {
        auto entity = std::make_shared<CreditEntity>();
        entity->intStatus = status;
        entity->score = 500;
        entity->detail = std::move(detail);
        entity->strTransCompany = "顺丰";
        entity->strTransNumbers = "SF100";
        entity->giftInfo = "容量 500 毫升";
        entity->useRule = "每人限兑一次";
        entity->useDesc = "七日内发货";
        auto page = std::make_shared<CreditEntityViewController>();
        page->setEntity(entity);
        appNav()->pushViewController(page, true);
        transition();
        return page;
    }
};

TEST_F(CreditEntityViewControllerTest, TheStripTellsTheShippingState) {
    // States 1 and 3 share this grey; 2 has its own red. State 0 has no text and neither colour.
    // The company and number appear only for 2, and the refunded credits only for 3.
    const Color grey = Color::fromRGB(123, 123, 123);
    struct Case {
        int64_t status;
        const char* text;
        Color color;
    } cases[] = {
        {1, "未发货    请等待...", grey},
        {2, "已发货    顺丰 SF100", Color::fromRGB(228, 44, 49)},
        {3, "积分已退回    +500", grey},
        {0, "", Color::black()},
    };
    for (const Case& c : cases) {
        auto page = open(c.status);
        EXPECT_EQ(page->stateLabel()->text(), c.text) << c.status;
        EXPECT_EQ(page->stateLabel()->textColor(), c.color) << c.status;
        EXPECT_TRUE(isShowing("-500分"));
        EXPECT_EQ(page->title(), "保温杯");
        EXPECT_TRUE(isShowing("每人限兑一次"));
        // Removes the page so that the next case does not find its texts.
        appNav()->popViewController(false);
    }
}

TEST_F(CreditEntityViewControllerTest, ALongNamePushesTheInformationDown) {
    auto shortName = open(1);
    // The baseline: with a short name the picture is the lower of the two and ends at 95.5.
    double shortBottom = shortName->contentView()->contentSize().height;
    appNav()->popViewController(false);
    const std::string detail = "一只可以保温二十四小时的不锈钢真空保温杯，附送杯套和清洁刷，颜色随机发放，以实物为准";
    auto longName = open(1, detail);
    std::shared_ptr<kit::ui::View> name;
    for (const auto& view : longName->contentView()->subviews()) {
        auto label = std::dynamic_pointer_cast<kit::ui::Label>(view);
        // The label is found by its full text among the direct subviews.
        if (label && label->text() == detail) {
            name = label;
        }
    }
    ASSERT_TRUE(name);
    EXPECT_GT(name->frame().maxY(), 95.5) << "the name ends below the picture";
    // Both records differ in the name only, so the growth equals the overhang: a name ending at
    // 120 would make the content 24.5 higher.
    EXPECT_DOUBLE_EQ(longName->contentView()->contentSize().height - shortBottom, name->frame().maxY() - 95.5)
        << "the line goes 10 points under the lower of name and picture, the block 20 under it";
}

} // namespace

} // namespace credit_entity_view_controller_test
