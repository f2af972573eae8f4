/*
 * Checks how ListPaging::appendNewRows joins a new page to the rows already listed. Each case goes
 * through merge(), which returns the labels left in the list and whether the page brought anything
 * new. Repeated rows carry the label "... again", so the result shows which copy was kept.
 */
#include "ListPaging.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace list_paging_rows_test {

namespace {

// A row as the lists keep them: a label to tell rows apart in the assertions, and the server's id.
template <class Id> struct Row {
    std::string label;
    Id id;
};

template <class Id> std::vector<std::string> labels(const std::vector<Row<Id>>& rows) {
    std::vector<std::string> shown;
    for (const auto& row : rows) {
        shown.push_back(row.label);
    }
    return shown;
}

// Takes the listed rows by value because appendNewRows changes them; the cases stay as they were.
template <class Id>
std::pair<std::vector<std::string>, bool> merge(std::vector<Row<Id>> listed, const std::vector<Row<Id>>& page) {
    bool broughtNew = ListPaging::appendNewRows(listed, page, [](const Row<Id>& row) { return row.id; });
    return {labels(listed), broughtNew};
}

using Labels = std::vector<std::string>;

TEST(ListPagingRowsTest, RowsWithAnIdAreListedOnceAndRowsWithoutOneAlways) {
    using Text = Row<std::string>;
    struct Case {
        const char* what;
        std::vector<Text> listed;
        std::vector<Text> page;
        Labels expected;
        bool broughtNew;
    };
    // The flag is false only where the page adds no row. With "1" listed, a page holding just "1"
    // again gives false, while rows with an empty id are added and give true.
    const Case cases[] = {
        {"a fresh page", {}, {{"a", "1"}, {"b", "2"}}, {"a", "b"}, true},
        {"a row already listed", {{"a", "1"}}, {{"a again", "1"}, {"b", "2"}}, {"a", "b"}, true},
        {"a row the page repeats", {}, {{"a", "1"}, {"a again", "1"}}, {"a"}, true},
        {"a page of rows all listed", {{"a", "1"}}, {{"a again", "1"}}, {"a"}, false},
        {"three rows without an id", {}, {{"x", ""}, {"y", ""}, {"z", ""}}, {"x", "y", "z"}, true},
        {"rows without an id beside listed ones",
         {{"a", "1"}, {"x", ""}},
         {{"y", ""}, {"a again", "1"}},
         {"a", "x", "y"},
         true},
    };
    for (const Case& c : cases) {
        auto [shown, broughtNew] = merge(c.listed, c.page);
        EXPECT_EQ(shown, c.expected) << c.what;
        EXPECT_EQ(broughtNew, c.broughtNew) << c.what;
    }
}

TEST(ListPagingRowsTest, ANumberOrAKindWithoutItsIdIsNoIdEither) {
    // The id type is spelled out because it cannot be deduced from braced lists. The two zero ids
    // are both kept, while the second 7 is dropped.
    auto [numbers, numbersNew] = merge<int64_t>({{"a", 7}}, {{"a again", 7}, {"x", 0}, {"y", 0}});
    EXPECT_EQ(numbers, (Labels{"a", "x", "y"}));
    EXPECT_TRUE(numbersNew);

    using Keyed = Row<std::pair<int64_t, std::string>>;
    // A pair counts as an id only with both halves: {3, ""} is kept twice. {3, "71"} and {1, "71"}
    // differ in the first half, so both stay.
    auto [keyed, keyedNew] =
        merge<std::pair<int64_t, std::string>>({}, {Keyed{"p", {3, ""}}, Keyed{"q", {3, ""}}, Keyed{"r", {3, "71"}},
                                                    Keyed{"r again", {3, "71"}}, Keyed{"s", {1, "71"}}});
    EXPECT_EQ(keyed, (Labels{"p", "q", "r", "s"}));
    EXPECT_TRUE(keyedNew);
}

} // namespace

} // namespace list_paging_rows_test
