#pragma once
// The home list of the hot channel (tag 76): its goods in one column of hot-list cells (rank,
// price tag, the editor's comment), whatever list style the user chose. Pages load only
// automatically as the user nears the end; after a next page that is empty or brings only goods
// listed already the list is at its end until it is emptied and loaded again. Its pull-down header
// reloads nothing: pulling it opens or closes the channel editor ("moreAction").

#include "FirstGoodsListView.h"

class HotListView : public FirstGoodsListView {
public:
    static constexpr const char* CellIdentifier = "GoodsCellIdef_Hot";
    static constexpr const char* MoreActionNotification = "moreAction";
    // Kinds of the page request in flight or last sent.
    static constexpr int64_t FirstPageRequest = 600;
    static constexpr int64_t NextPageRequest = 601;
    static constexpr double NetTipOriginY = 64;

    static std::shared_ptr<HotListView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);
    explicit HotListView(const kit::ui::Rect& frame);

    // A page load in flight stops; an empty list loads its first page.
    void tableViewReloadDataForce(bool force) override;
    // The list keeps its goods and its layout.
    void resortList() override {}
    void toRefreshShowStyleAnimation(bool) override {}
    void scrollToTop() override;

    void requestGoods() override;
    void autoRequestGoods() override;
    void showNetView();
    int64_t curReqType() const { return m_curReqType; }
    bool isRefresh() const { return m_isRefresh; }

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    std::shared_ptr<kit::ui::CollectionReusableView> viewForSupplementary(kit::ui::CollectionView& view,
                                                                          const std::string& kind,
                                                                          const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::CollectionView& view, int section) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;

protected:
    int64_t initialStyle() const override;
    void registerCells(kit::ui::CollectionView& view) override;
    std::string rowClass(const GoodsModel& goods) const override;
    double rowHeight(const std::string& className, const GoodsModel& goods) const override;
    void fillCell(GoodsCell& cell, int64_t row) override;
    void scrollReport(kit::ui::ScrollView& scrollView) override;

private:
    void dealGoodsData(const std::string& body);

    int64_t m_curReqType = FirstPageRequest;
    bool m_isRefresh = false;
    // The pull-down's request, which only fails.
    std::shared_ptr<MMHTTPRequest> m_refreshRequest;
};
