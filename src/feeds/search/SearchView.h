#pragma once
// The search screen as a plain view another screen can place on itself: the red bar with the
// search field (no back button), the server's hot keywords over the search history, and the
// keyboard handled by the view itself: while it is up the table ends above it and a dimming cover
// lies over the table. A search opens its results; nothing here tells other views of a history
// change.

#include "SearchHistoryTableSource.h"

#include "store/FootprintsModel.h"
#include "widgets/MMCustomAlertView.h"
#include "widgets/TouchTableView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TextField.h"

#include <memory>

class MMIndicatorView;
class SearchHeaderView;

class SearchView : public kit::ui::View,
                   public kit::ui::TextFieldDelegate,
                   public SearchHistoryTableSource,
                   public TouchTableViewDelegate,
                   public MMCustomAlertViewDelegate {
public:
    // The keyboard's height is given back to the table less this much.
    static constexpr double KeyboardOverlap = 50;

    static std::shared_ptr<SearchView> initWithFrame(const kit::ui::Rect& frame);
    explicit SearchView(const kit::ui::Rect& frame);

    void selectedFpModel(const std::shared_ptr<FootprintsModel>& keyword) override;
    void searchAction();
    // Closes the keyboard and the cover.
    void endInput();
    void keyboardWillAppear(const kit::Notification& notification);
    void keyboardWillDisappear(const kit::Notification& notification);
    // The keyboard's end height in this view's coordinates.
    double keyboardEndingFrameHeight(const kit::Value& userInfo) const;

    void tableViewTouchesBeganWithEvent(TouchTableView& tableView, const kit::ui::Touches& touches) override;
    void touchesBegan(const kit::ui::Touches& touches) override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

    bool keyboardShow() const { return m_keyboardShow; }
    const std::shared_ptr<kit::ui::View>& titleView() const { return m_titleView; }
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

    void build();
    void buildTitleBar();
    void buildTable();
    void buildHeader();
    void buildCover();
    void buildNightMode();
    void observeKeyboard();
    void reloadFootMarkArray();
    double tableTop() const;

    bool m_keyboardShow = false;
    std::shared_ptr<kit::ui::View> m_titleView;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::View> m_coverView;
    std::shared_ptr<TouchTableView> m_tableView;
    std::shared_ptr<SearchHeaderView> m_searchHeaderView;
    std::shared_ptr<MMIndicatorView> m_indicator;
    kit::ObserverToken m_showObserver;
    kit::ObserverToken m_hideObserver;
};
