#pragma once
// The home list of the recommend channel (tag 66): the day's recommended goods page by page up to
// the day's recommend count, then a line saying that all of them have been seen. Its section header
// is the large recommend header (ArticleView), whose height this list reserves; a floating button in the lower
// right corner shows the row reached while the user scrolls down and takes him back to the top
// once he scrolls up.

#include "FirstGoodsListView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

class ArticleView;

class RecommendListView : public FirstGoodsListView {
public:
    static constexpr const char* RecommendPath = "Goods/getTjGoodsList/";
    static constexpr const char* CountSetting = "recommend_count";
    static constexpr int64_t DefaultCount = 300;
    static constexpr const char* FooterIdentifier = "footerIdentifier";
    static constexpr double FooterHeight = 50;
    // The header's last 28 points (its bottom head) stay above the goods after scrollToGoods.
    static constexpr double BottomHeadHeight = 28;
    // Scrolled distance that makes one step of the floating button's direction.
    static constexpr double DirectionStep = 10;
    static constexpr const char* PositionPicture = "recommend_count.png";
    static constexpr const char* TopPicture = "recommend_top.png";

    static std::shared_ptr<RecommendListView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);
    explicit RecommendListView(const kit::ui::Rect& frame);

    // The day's recommend count: the setting "recommend_count", 300 when below 1.
    static int64_t recommendCount();
    // The end line's height: shown once the last page has been asked for or the goods pass the
    // count's whole pages.
    double footerHeight() const;

    void requestGoods() override { getRecGoodsList(); }
    // Asks for the current page while the list holds fewer goods than the count; else the list ends.
    void getRecGoodsList();
    void autoRequestGoods() override;
    // Also ends an automatic load.
    void stopRequest() override;
    // The home page restyles: the list first scrolls down to its goods when it is above them.
    void scrollToGoods();
    // YES removes the pull-up footer, NO makes it when there is none.
    void freeFooterView(bool remove);
    // The floating button's texts: the row reached over the count.
    void addCountLabel();

    bool isAutoGet() const { return m_isAutoGet; }
    double topHeight() const { return m_topHeight; }
    const std::shared_ptr<kit::ui::Button>& topBtn() const { return m_topBtn; }
    const std::shared_ptr<kit::ui::Label>& numLabel() const { return m_numLabel; }
    const std::shared_ptr<kit::ui::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<ArticleView>& articleView() const { return m_articleView; }
    const std::shared_ptr<kit::ui::CollectionReusableView>& footView() const { return m_footView; }

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;
    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    std::shared_ptr<kit::ui::CollectionReusableView> viewForSupplementary(kit::ui::CollectionView& view,
                                                                          const std::string& kind,
                                                                          const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::CollectionView& view, int section) override;
    double heightForFooter(kit::ui::CollectionView& view, int section) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

protected:
    // A full reload makes the footer again when the list had ended.
    void resetForReload() override { freeFooterView(false); }

private:
    void buildTopButton();
    // The header's content, made on first use.
    ArticleView& header();
    void dealGoodsData(const std::string& body);
    // The button's face follows the direction of the scroll, one 10-point step to arm a change and
    // the next to make it.
    void updateTopButton(double offsetY);
    void setTopButtonPicture(const char* name);
    std::shared_ptr<kit::ui::CollectionReusableView> headerView(kit::ui::CollectionView& view,
                                                                const kit::ui::IndexPath& indexPath);
    std::shared_ptr<kit::ui::CollectionReusableView> endLineView(kit::ui::CollectionView& view,
                                                                 const kit::ui::IndexPath& indexPath);

    std::shared_ptr<ArticleView> m_articleView;
    std::shared_ptr<kit::ui::CollectionReusableView> m_footView;
    std::shared_ptr<kit::ui::Button> m_topBtn;
    std::shared_ptr<kit::ui::Label> m_numLabel;
    std::shared_ptr<kit::ui::Label> m_countLabel;
    kit::ui::Size m_pictureSize;
    bool m_isAutoGet = false;
    double m_topHeight = 0;
    double m_lastPosition = 0;
    bool m_status = false;
    // An empty page takes the loading view away for good: the header alone stays.
    bool m_loadingViewGone = false;
    kit::ObserverToken m_reloadObserver;
};
