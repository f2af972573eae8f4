#pragma once
// The root search screen: it slides in from the top over the navigation stack and leaves
// downwards. The search field sits in the navigation bar; one table shows the server's hot keywords
// over the search history. Every search opens the footprint goods screen of its text or keyword
// (not the result list); a typed search is not recorded, and the history is cleared without a
// question.

#include "MMViewController.h"
#include "SearchHistoryTableSource.h"

#include "store/FootprintsModel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

#include <memory>
#include <optional>

class SearchHeaderView;

class SiftViewController : public MMViewController, public kit::ui::TextFieldDelegate, public SearchHistoryTableSource {
public:
    static constexpr double TransitionDuration = 0.3;
    // What the goods screen is told of how it was opened.
    static constexpr const char* TypedEntrance = "";
    static constexpr const char* ChosenEntrance = "搜索";

    // Pushes a new screen on the app's stack, moving in from the top.
    static std::shared_ptr<SiftViewController> present();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void selectedFpModel(const std::shared_ptr<FootprintsModel>& keyword) override;
    void searchAction();
    // Back: the screen leaves downwards.
    void navLeftButtonAction() override;
    void navRightButtonAction();
    void keyboardWillAppear(const kit::Notification& notification);
    void keyboardWillDisappear(const kit::Notification& notification);
    // The keyboard's end height in the view's coordinates.
    double keyboardEndingFrameHeight(const kit::Value& userInfo);

    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<SearchHeaderView>& searchHeaderView() const { return m_searchHeaderView; }
    const kit::ui::BarButtonItemPtr& leftBtnItem() const { return m_leftBtnItem; }
    const kit::ui::BarButtonItemPtr& rightBtnItem() const { return m_rightBtnItem; }

private:
    std::weak_ptr<SearchHistoryTableSource> weakHistorySource() override;
    void endTyping() override;
    void historyEntryChosen(const std::shared_ptr<FootprintsModel>& entry, std::size_t row) override;
    void clearRowChosen() override;

    void buildBarButtons();
    void buildSearchField();
    void buildTable();
    void buildHeader();
    void observeKeyboard();
    void openGoods(const std::shared_ptr<FootprintsModel>& entry, const char* entrance);
    // A bar button item: the shared back button inside a clear holder at `x`.
    kit::ui::BarButtonItemPtr makeBarItem(double x, void (SiftViewController::*action)());

    kit::ui::BarButtonItemPtr m_leftBtnItem;
    kit::ui::BarButtonItemPtr m_rightBtnItem;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<SearchHeaderView> m_searchHeaderView;
    // The table's height before the keyboard came up, while it is up.
    std::optional<double> m_heightBeforeKeyboard;
    kit::ObserverToken m_showObserver;
    kit::ObserverToken m_hideObserver;
};
