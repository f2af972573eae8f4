#pragma once
// The search screen: a red title bar with the search field, and one table with the server's hot
// keywords as its header and the user's recent searches as its rows. A typed search, a hot keyword
// or a recent search opens the search results; a hot keyword marked as an operation tag opens
// that tag's screen. The home page's search button and the search block open it with `isHome`,
// which brings the keyboard up at once.

#include "MMViewController.h"
#include "SearchBarParts.h"
#include "SearchHistoryTableSource.h"

#include "store/FootprintsModel.h"
#include "widgets/MMCustomAlertView.h"
#include "widgets/TouchTableView.h"

#include "kit/ui/TextField.h"

#include <memory>

class MMIndicatorView;
class SearchHeaderView;

class SearchViewController : public MMViewController,
                             public kit::ui::TextFieldDelegate,
                             public SearchHistoryTableSource,
                             public TouchTableViewDelegate,
                             public MMCustomAlertViewDelegate {
public:
    static constexpr const char* EmojiToast = search_bar::EmojiToast;
    static constexpr const char* ClearAlertTitle = "温馨提示";
    static constexpr const char* ClearAlertMessage = "是否清除所有搜索记录？";
    static constexpr const char* OperationTagEntrance = "搜索";

    void setIsHome(bool isHome) { m_isHome = isHome; }
    bool isHome() const { return m_isHome; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void selectedFpModel(const std::shared_ptr<FootprintsModel>& keyword) override;
    // The field's return key and its magnifier.
    void searchAction();
    void navLeftButtonAction() override;
    // Closes the keyboard (and with it the cover).
    void endInput();

    void tableViewTouchesBeganWithEvent(TouchTableView& tableView, const kit::ui::Touches& touches) override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    void textFieldDidBeginEditing(kit::ui::TextField& field) override;
    void textFieldDidEndEditing(kit::ui::TextField& field) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<TouchTableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<SearchHeaderView>& searchHeaderView() const { return m_searchHeaderView; }
    const std::shared_ptr<kit::ui::View>& coverView() const { return m_coverView; }
    const std::shared_ptr<MMIndicatorView>& indicator() const { return m_indicator; }

private:
    std::weak_ptr<SearchHistoryTableSource> weakHistorySource() override;
    void endTyping() override;
    void historyEntryChosen(const std::shared_ptr<FootprintsModel>& entry, std::size_t row) override;
    void clearRowChosen() override;
    void historyEntryRemoved() override;

    void buildTitleBar();
    void buildTable();
    void buildHeader();
    void buildCover();
    void buildNightMode();
    // The screen's copy of the history, read again from the store after every change.
    void reloadFootMarkArray();
    // Opens the results of `entry`; a search made there refreshes this screen's history.
    void openResults(const std::shared_ptr<FootprintsModel>& entry);
    void openOperationTag(const std::shared_ptr<FootprintsModel>& keyword);

    bool m_isHome = false;
    std::shared_ptr<kit::ui::View> m_titleView;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::View> m_coverView;
    std::shared_ptr<TouchTableView> m_tableView;
    std::shared_ptr<SearchHeaderView> m_searchHeaderView;
    std::shared_ptr<MMIndicatorView> m_indicator;
};
