// The area picker's wheels and its answer: the first province, city and district to begin with,
// the wheels to the right starting again when one turns, a city without districts, a resource
// without provinces, and the package's own list of China's regions.
#include "AreaPickView.h"

#include "TestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace area_pick_view_test {

namespace {

class Answers : public AreaPickViewDelegate {
public:
    void newAreaResult(const std::optional<std::string>& area) override { results.push_back(area); }
    std::vector<std::optional<std::string>> results;
};

// Two provinces; the second's second city has no district list.
kit::Value regions() {
    auto entry = [](const char* code, const char* name, bool leaf) {
        return kit::Value{{"divisionCode", code}, {"divisionName", name}, {"isLeaf", leaf}, {"post", 100000}};
    };
    return {
        {"provinces",
         {{{"divisionCode", "11"}, {"divisionName", "北京市"}}, {{"divisionCode", "44"}, {"divisionName", "广东省"}}}},
        {"11", {entry("1101", "北京市", false)}},
        {"1101", {entry("110101", "东城区", true), entry("110108", "海淀区", true)}},
        {"44", {entry("4401", "广州市", false), entry("4419", "东莞市", true)}},
        {"4401", {entry("440106", "天河区", true), entry("440105", "海珠区", true)}}};
}

class AreaPickViewTest : public ::testing::Test {
protected:
    std::shared_ptr<AreaPickView> makePicker(kit::Value dictionary) {
        auto picker = AreaPickView::initWithFrame({0, 568, 320, 200}, std::move(dictionary));
        picker->setDelegate(answers);
        return picker;
    }
    void turn(AreaPickView& picker, int row, int component) {
        picker.pickView()->selectRow(row, component, false);
        picker.didSelectRow(*picker.pickView(), row, component);
    }
    std::vector<int> rows(AreaPickView& picker) {
        return {picker.pickView()->numberOfRows(0), picker.pickView()->numberOfRows(1),
                picker.pickView()->numberOfRows(2)};
    }
    std::optional<std::string> confirm(AreaPickView& picker) {
        picker.confirmEditAction();
        return answers->results.back();
    }

    testing_support::TestApp app;
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(AreaPickViewTest, TurningAWheelStartsTheWheelsToItsRightAgain) {
    auto picker = makePicker(regions());
    EXPECT_EQ(rows(*picker), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(confirm(*picker), "北京市北京市东城区");

    turn(*picker, 1, 2);
    EXPECT_EQ(confirm(*picker), "北京市北京市海淀区");

    turn(*picker, 1, 0);
    EXPECT_EQ(rows(*picker), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(picker->pickView()->selectedRow(1), 0);
    EXPECT_EQ(picker->pickView()->selectedRow(2), 0);
    EXPECT_EQ(confirm(*picker), "广东省广州市天河区");

    turn(*picker, 1, 1);
    EXPECT_EQ(rows(*picker), (std::vector<int>{2, 2, 0})) << "a city without a list leaves the district wheel empty";
    EXPECT_EQ(confirm(*picker), "广东省东莞市");

    picker->cancelEditAction();
    EXPECT_EQ(answers->results.back(), std::nullopt);
}

TEST_F(AreaPickViewTest, WithoutProvincesTheWheelsAreEmptyAndTheAnswerIsEmpty) {
    auto picker = makePicker(kit::Value::object());
    EXPECT_EQ(rows(*picker), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(confirm(*picker), "");
}

// The package carries the whole of China's divisions (GB/T 2260), not a sample: a real shipping
// address anywhere can be entered.
TEST_F(AreaPickViewTest, ThePackageCarriesEveryProvinceCityAndDistrictOfChina) {
    auto picker = AreaPickView::initWithFrame({0, 568, 320, 200});
    picker->setDelegate(answers);
    auto& wheels = *picker->pickView();
    EXPECT_EQ(wheels.numberOfRows(0), 34);
    EXPECT_EQ(confirm(*picker), "北京市北京市东城区");

    int cities = 0;
    int districts = 0;
    for (int province = 0; province < wheels.numberOfRows(0); ++province) {
        turn(*picker, province, 0);
        for (int city = 0; city < wheels.numberOfRows(1); ++city) {
            turn(*picker, city, 1);
            ++cities;
            districts += wheels.numberOfRows(2);
        }
    }
    EXPECT_GE(cities, 360);
    EXPECT_GE(districts, 2900);

    // Chooses by the names shown; false when a wheel has no such row.
    auto choose = [&](const std::vector<std::string>& names) {
        for (int wheel = 0; wheel < int(names.size()); ++wheel) {
            int found = -1;
            for (int row = 0; row < wheels.numberOfRows(wheel) && found < 0; ++row) {
                found = picker->titleForRow(wheels, row, wheel) == names[size_t(wheel)] ? row : -1;
            }
            if (found < 0) {
                return false;
            }
            turn(*picker, found, wheel);
        }
        return true;
    };
    const std::vector<std::vector<std::string>> addresses = {
        {"广东省", "深圳市", "南山区"},         {"四川省", "甘孜藏族自治州", "康定市"},
        {"上海市", "上海市", "浦东新区"},       {"新疆维吾尔自治区", "喀什地区", "塔什库尔干塔吉克自治县"},
        {"香港特别行政区", "香港岛", "湾仔区"},
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address[0] + address[1] + address[2]);
        ASSERT_TRUE(choose(address));
        EXPECT_EQ(confirm(*picker), address[0] + address[1] + address[2]);
    }
    // A city without counties is chosen as it is.
    ASSERT_TRUE(choose({"广东省", "东莞市"}));
    EXPECT_EQ(wheels.numberOfRows(2), 0);
    EXPECT_EQ(confirm(*picker), "广东省东莞市");
}

} // namespace

} // namespace area_pick_view_test
