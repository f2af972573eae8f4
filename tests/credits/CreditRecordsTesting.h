#pragma once
// What the tests of the two credit history screens share: entries of the score-notes reply of each
// kind, the route of one page, and hands that open a list, pull it and read its rows.

#include "credits/CreditModel.h"
#include "credits/CreditRecordListController.h"
#include "credits/ScoreNotes.h"

#include "net/state/ServerAppFixture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace credit_records_testing {

using nlohmann::json;

inline json income(int64_t id, const std::string& detail = "Shared an article", int64_t task = 4) {
    return {{"id", id},         {"source_type", 1}, {"level", 0},   {"score", 5},
            {"detail", detail}, {"task_id", task},  {"day_num", 3}, {"create_time", 1699971200}};
}
inline json virtualGift(int64_t id, int64_t level = 1, const std::string& code = "AB12") {
    return {{"id", id},     {"source_type", 2}, {"level", level},           {"score", 100}, {"detail", "Phone card"},
            {"code", code}, {"image", ""},      {"create_time", 1699971200}};
}
inline json physicalGift(int64_t id, int64_t status = 2) {
    return {{"id", id},
            {"source_type", 2},
            {"level", 2},
            {"score", 200},
            {"detail", "保温杯"},
            {"status", status},
            {"image", ""},
            {"create_time", 1699971200},
            {"transmit", {{"transmit_company", "顺丰"}, {"transmit_numbers", "SF100"}}}};
}
inline std::string page(const json& entries) {
    return devserver::envelope(0, "", entries.dump());
}
inline std::string route(int64_t page, int32_t type) {
    return std::string(ScoreNotes::Path) + "/" + ScoreNotes::pageForm(page, type);
}

class CreditRecordsScreenTest : public net_tests::ServerAppFixture {
protected:
    template <class Screen> std::shared_ptr<Screen> open() {
        auto screen = std::make_shared<Screen>();
        appNav()->pushViewController(screen, true);
        transition();
        list = screen;
        return screen;
    }
    // Opened with the first page of `type` answering `firstPage`, and settled.
    template <class Screen> std::shared_ptr<Screen> openWithPage(int32_t type, const json& firstPage) {
        setApiReply(route(1, type), page(firstPage));
        auto screen = open<Screen>();
        EXPECT_TRUE(waitForRequests(ScoreNotes::Path));
        settle();
        return screen;
    }
    // Until no request of the list is under way.
    void settle() {
        waitUntil([&] {
            return list->header()->state() != DreloBaseView::StateRefreshing &&
                   list->footer()->state() != DreloBaseView::StateRefreshing && !list->isLoading();
        });
        list->tableView()->layoutIfNeeded();
    }
    // The finger pulls the list down from its top, or up past its end, and lets go.
    void pull(bool down) {
        auto table = list->tableView();
        double end = std::max(0.0, table->contentSize().height - table->bounds().height());
        table->setContentOffset({0, down ? 0 : end});
        ASSERT_TRUE(host().drag(table, {0, down ? 150.0 : -150.0}, 0.5));
        advance(0.5);
    }
    bool waitForRows(size_t count) {
        return waitUntil([&] { return list->creditArray().size() == count; });
    }
    size_t requests() const { return received(ScoreNotes::Path).size(); }
    // The page and type the list asked last.
    std::pair<std::string, std::string> lastAsked() const {
        auto all = received(ScoreNotes::Path);
        if (all.empty()) {
            return {};
        }
        devserver::ReceivedRequest last = all.back();
        EXPECT_EQ(last.pair("limit"), "40");
        return {last.pair("page").value_or(""), last.pair("type").value_or("")};
    }
    std::vector<int64_t> shownIds() const {
        std::vector<int64_t> ids;
        for (const auto& record : list->creditArray()) {
            ids.push_back(record->creID);
        }
        EXPECT_EQ(list->tableView()->numberOfRows(0), int(ids.size()));
        return ids;
    }
    double rowHeight(int row) const { return list->tableView()->rectForRow({0, row}).height(); }
    void tapRow(int row) {
        list->tableView()->scrollToRow({0, row}, kit::ui::TableViewScrollPosition::Top, false);
        ASSERT_TRUE(host().tap(list->tableView()->cellForRow({0, row})));
        transition();
    }

    std::shared_ptr<CreditRecordListController> list;
};

} // namespace credit_records_testing
