#pragma once
// The fixture of the search views' tests: the app with its navigation stack and the local API
// server, the database made, every change notification of the search history counted, and the
// readings those tests share (the stored history's names, a hot keyword's button, a history row,
// the screen on top).

#include "net/state/ServerAppFixture.h"

#include "feeds/search/SearchBtn.h"
#include "feeds/search/SearchFootCell.h"
#include "feeds/search/SearchHeaderView.h"
#include "store/SearchHistory.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace search_tests {

class SearchScreenFixture : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        m_changes = kit::AppContext::current().notifications().addObserver(
            SearchHistory::ChangeNotification, [this](const kit::Notification& note) {
                const auto* object = note.objectAs<std::string>();
                historyChanges += object && *object == SearchHistory::ChangeObject ? 1 : 0;
            });
    }

    static std::vector<std::string> historyNames() {
        std::vector<std::string> names;
        for (const auto& entry : SearchHistory::entries()) {
            names.push_back(entry->fpName);
        }
        return names;
    }
    static std::shared_ptr<SearchBtn> keywordButton(const SearchHeaderView& header, const std::string& name) {
        for (const auto& button : header.btnArray()) {
            if (button->fpModel()->fpName == name) {
                return button;
            }
        }
        return nullptr;
    }
    static std::shared_ptr<SearchFootCell> historyRow(kit::ui::TableView& table, int index) {
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<SearchFootCell>(table.cellForRow({0, index}));
    }
    // The screen on top once a push has run its course.
    template <class Screen> std::shared_ptr<Screen> topAfterPush() {
        transition();
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }

    int historyChanges = 0;

private:
    kit::ObserverToken m_changes;
};

} // namespace search_tests
