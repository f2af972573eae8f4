#pragma once
// "设置", pushed by the Mine page's settings button: a still table of the pictures-on-2G/3G and
// push switches, clearing the browse history, clearing the caches, and the row to the About page.
// Clearing shows a short "正在清理..." / "清理完成" notice in the middle of the page.

#include "MMViewController.h"
#include "SetModel.h"

#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class SetUpViewController : public MMViewController,
                            public kit::ui::TableViewDataSource,
                            public kit::ui::TableViewDelegate {
public:
    static constexpr const char* Title = "设置";
    // The page view id of the settings page.
    static constexpr const char* PageID = "E02";
    // The Mine page counts its page view again on it when a screen it opened closes.
    static constexpr const char* MineViewStatPVNotification = "MineViewStatPV";
    static constexpr const char* RefreshBrowseNotification = "refreshBrowse";
    static constexpr const char* CleaningText = "正在清理...";
    static constexpr const char* CleanedText = "清理完成";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Tells the Mine page, then pops.
    void navLeftButtonAction() override;
    void loadSetArray();

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    double heightForFooter(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::View> viewForFooter(kit::ui::TableView& tableView, int section) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    // The cleaning notice; a notice already showing is used again, so there is never a second.
    void showCacheReLabel();
    // Recolours the page for a "nightMode" notification's state (nothing registers it).
    void changeNightMode(const kit::Notification& notification);

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<kit::ui::Label>& cacheReLabel() const { return m_cacheReLabel; }

private:
    const std::vector<std::shared_ptr<SetModel>>& rowsOfSection(int section) const;
    void clearCache();
    void clearBrowse();
    // The notice's steps: "正在清理..." for 1.1 s, "清理完成" for 1 s, then a 0.5 s fade.
    void afterCacheReDelay(double seconds, uint64_t run, void (SetUpViewController::*step)());
    void showCacheReDone();
    void fadeOutCacheReLabel();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<SetModel>> m_setArray1;
    std::vector<std::shared_ptr<SetModel>> m_setArray2;
    std::vector<std::shared_ptr<SetModel>> m_setArray3;
    std::shared_ptr<kit::ui::Label> m_cacheReLabel;
    std::shared_ptr<kit::ui::View> m_footView;
    uint64_t m_cacheReRun = 0;
};
