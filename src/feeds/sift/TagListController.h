#pragma once
// The goods of one tag under the system navigation bar, opened for a tag of the home page's
// article header: one cell class in the user's list style (the style button on the bar's right
// toggles it), pull-up paging by 40, countdowns, and watch changes and dislikes made elsewhere.
// Unlike the tag goods feed it has no sort bar and no filter: it lists the tag's goods on sale in
// the server's order, and the first short page ends it.

#include "GoodsLinkDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMFeedViewController.h"
#include "feeds/query/GoodsFeedViews.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DreloFooterView;
class MMIndicatorView;
class SiftView;
class TagModel;

class TagListController : public MMFeedViewController,
                          public GoodsFeedViews,
                          public GoodsLinkDelegate,
                          public LocalDetailVCDelegate {
public:
    static constexpr const char* CellIdentifier = "GoodsCell03";
    static constexpr const char* SetUserConfigNotification = "setUserConfig";

    ~TagListController() override;

    // Stores the tag and asks for its first page at once, before the view loads.
    void setTagModel(std::shared_ptr<TagModel> tag);
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    // The opener's place ("首页"), passed on with a tapped goods item.
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }
    void setPosition(int64_t position) { m_position = position; }

    void viewDidLoad() override;

    void requestGoods();
    void stopRequest();
    void refreshCountDownAction() override;
    // The style button: the next list style for every list, this one laid out anew.
    void rightButtonClicked();
    void toRefreshShowStyleAnimation(bool animated) override;
    // A sort pop-up choice opens the tag goods feed in that order.
    void sortingGoodsList(int64_t sortValue);

    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    void goodsFeedDidLoadPage(const GoodsFeedPage& page) override;

    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

    // The pairs of a page: the tag, status 1 in the server's order, the page, the paging key and
    // the user's gender when one is set.
    static GoodsFeedQuery::Pairs tagPairs(const GoodsFeedQuery& query);

    int64_t curCellModel() const { return m_curCellModel; }
    const std::shared_ptr<kit::ui::Button>& rightBtn() const { return m_rightBtn; }

private:
    NavigationBar navigationBar() const override { return NavigationBar::Shown; }
    std::optional<kit::ui::Rect> loadingFrame() override;
    void showListStyleButton(int64_t style) override;
    // The pager, made on first need (the tag may come before the view).
    GoodsFeedPager& pager();
    void buildStyleButton();
    void firstInit();
    void observeNotifications();
    void reGetDataWithCollectChange(const kit::Notification& notification);
    std::string tagName() const;

    std::shared_ptr<TagModel> m_tagModel;
    std::string m_entrance;
    int64_t m_position = 0;
    int64_t m_curCellModel = 1;

    std::shared_ptr<kit::ui::Button> m_rightBtn;
    std::array<kit::ObserverToken, 2> m_observers;
};
