#pragma once
// A stand-alone sift view: a red bar with a search field that opens the search screen, over the
// foldable channel table of the channel tree (ChannelSiftTable). It follows the follow list: the
// tree is read again whenever the follow list has been stored ("refreshShowList").

#include "ChannelSiftTable.h"
#include "SiftHeadCellDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class MainSiftView : public kit::ui::View,
                     public kit::ui::TextFieldDelegate,
                     public kit::ui::TableViewDataSource,
                     public kit::ui::TableViewDelegate,
                     public SiftHeadCellDelegate {
public:
    static constexpr double TitleBarHeight = 44;
    static constexpr double TableTop = 43;

    static std::shared_ptr<MainSiftView> initWithFrame(const kit::ui::Rect& frame);
    explicit MainSiftView(const kit::ui::Rect& frame);

    // The channel tree read again into the table.
    void reload();
    // Opens the search screen.
    void searchAction();
    // The field never takes text: a tap opens the search screen.
    bool textFieldShouldBeginEditing(kit::ui::TextField& field) override;

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::TableView& tableView, int section) override;
    double heightForFooter(kit::ui::TableView& tableView, int section) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void selectedAction(SiftHeadCell& cell) override;
    bool foldActtion(SiftHeadCell& cell) override;

    const ChannelSiftTable::Channels& channelArray() const { return m_siftTable.channelArray(); }
    int64_t openChannelID() const { return m_siftTable.openChannelID(); }
    const std::shared_ptr<kit::ui::View>& titleView() const { return m_titleView; }
    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }

private:
    void build();
    void buildTitleBar();
    void buildTable();
    void buildNightMode();

    ChannelSiftTable m_siftTable;
    std::shared_ptr<kit::ui::View> m_titleView;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    // Dropped with the view.
    kit::ObserverToken m_refreshObserver;
};
