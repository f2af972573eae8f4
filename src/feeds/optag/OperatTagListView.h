#pragma once
// One tab of the operation-tag screen: the goods of one child tag under a line with the tag's
// description, with pull-down refresh and pull-up loading. It is the footprint goods page with
// these changes: no footprint and no owner; the feed stays in its first stage and never ends (a
// reply with goods is appended as a page, an empty one changes nothing); opened from the home page
// it asks the server's order 7 and drops the cells' today mark, and the first `new_count` goods of
// the "全部" tab show the new mark; it tells the screen ("tagListViewScroll") when the user scrolls
// its list down or back up, so the screen can slide its tag grid away and back.

#include "feeds/footprints/SiftDefListView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class CollectionReusableView;
class Label;
} // namespace kit::ui

class OperatTagListView : public SiftDefListView {
public:
    static constexpr const char* ScrollNotification = "tagListViewScroll";
    static constexpr const char* ScrollDown = "scroll_down";
    static constexpr const char* ScrollUp = "scroll_up";
    // The entrance controller of a screen opened from the home page.
    static constexpr const char* HomeController = "index";
    static constexpr const char* AllTagName = "全部";
    // The server's order for the home page's operation tags.
    static constexpr int64_t HomeSortType = 7;
    static constexpr const char* HeaderIdentifier = "TagDescView";
    static constexpr double HeaderHeight = 28;
    // A scroll of more than this many points since the last report changes the direction.
    static constexpr double ScrollStep = 5;

    static std::shared_ptr<OperatTagListView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);
    explicit OperatTagListView(const kit::ui::Rect& frame);

    void setEntranceController(std::string controller) { m_entranceController = std::move(controller); }
    const std::string& entranceController() const { return m_entranceController; }
    void setNew_count(int64_t count) { m_newCount = count; }
    int64_t new_count() const { return m_newCount; }
    // YES after the page reported "scroll_down", until it reports "scroll_up" or the screen clears it.
    void setStatus(bool status) { m_status = status; }
    bool status() const { return m_status; }

    void scrollToTop() override;
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    std::shared_ptr<kit::ui::CollectionReusableView> viewForSupplementary(kit::ui::CollectionView& view,
                                                                          const std::string& kind,
                                                                          const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::CollectionView& view, int section) override;

    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<kit::ui::Label>& descLabel() const { return m_descLabel; }

protected:
    void buildList() override;
    void makePager() override;
    GoodsFeedQuery::Pairs pagePairs(const GoodsFeedQuery& query) const override;
    void fillCell(GoodsCell& cell, int64_t row) override;
    std::string tapEntrance(int64_t row) const override;

private:
    bool isFromHome() const { return m_entranceController == HomeController; }
    void reportScroll(double offsetY);
    void applyHeaderColours(bool night);

    std::string m_entranceController;
    int64_t m_newCount = 0;
    bool m_status = false;
    double m_lastPosition = 0;
    std::shared_ptr<kit::ui::CollectionReusableView> m_tagDescView;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<kit::ui::ImageView> m_line;
};
