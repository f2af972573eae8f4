#pragma once
// The category page: the channels of the user's follow list as a grid of square tiles, three to a
// row, each with its icon, name and count of goods; a tapped tile opens that channel's goods feed.
// Page 4 of the root screen makes one with the page holder's bounds each time the page is entered
// and drops it when another page is chosen; the category screen (SortViewController) shows one too.
// The tiles come in with the wave; the follow list is refreshed from the server for the next visit.

#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

class ChannelModel;
class MMIndicatorView;

class SortView : public kit::ui::View,
                 public kit::ui::TableViewDataSource,
                 public kit::ui::TableViewDelegate,
                 public kit::ui::TextFieldDelegate {
public:
    using Channels = std::vector<std::shared_ptr<ChannelModel>>;

    static std::shared_ptr<SortView> initWithFrame(const kit::ui::Rect& frame);
    explicit SortView(const kit::ui::Rect& frame);

    // The cached channel tree into the table; the loading view goes away.
    void reload();
    // Opens the channel's goods feed with the promotions in its filter panel.
    void didSelectChannel(const std::shared_ptr<ChannelModel>& channel);
    // Opens the search screen. A text field given this view as its delegate acts as a search entry.
    void searchAction();
    bool textFieldShouldBeginEditing(kit::ui::TextField& field) override;
    void navLeftButtonAction();

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    const Channels& channelArray() const { return m_channelArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<MMIndicatorView>& indicator() const { return m_indicator; }

private:
    void build();
    void buildTable();
    Channels cachedChannels() const;

    Channels m_channelArray;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<MMIndicatorView> m_indicator;
};
