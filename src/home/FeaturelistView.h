#pragma once
// The home list of every channel tab without a list of its own: the channel's goods newest first
// in two stages (the goods the server gives with status 1, then those with status 2), each paged
// by page number and by the creation marker of the last goods item held, under a 28-point header
// with the channel's description and a picture that shows when the list is pulled past its top.

#include "FirstGoodsListView.h"

#include "kit/base/Timer.h"

#include <optional>

class FeaturelistView : public FirstGoodsListView {
public:
    // While the list has ended, a pull-up shows the footer's loading state this long.
    static constexpr double EndedFooterSeconds = 1;

    static std::shared_ptr<FeaturelistView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);
    explicit FeaturelistView(const kit::ui::Rect& frame);

    void requestGoods() override;
    void footerEndRefreshing();
    // The page form of the current stage and page (the request's pairs, in order).
    std::vector<std::pair<std::string, std::string>> pageForm();

    int64_t feedListState() const { return m_paging.stage(); }
    const std::shared_ptr<GoodsModel>& lastGoods() const { return m_lastGoods; }

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    std::shared_ptr<kit::ui::CollectionReusableView> viewForSupplementary(kit::ui::CollectionView& view,
                                                                          const std::string& kind,
                                                                          const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::CollectionView& view, int section) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(kit::ui::ScrollView& scrollView) override;

protected:
    void resetForReload() override;
    void scrollReport(kit::ui::ScrollView& scrollView) override;
    // The stages a list reads one after the other: the status of the current one, the pairs it
    // adds before the paging marker, and the stage after a short page (none when the current
    // stage is the last).
    virtual std::string stageStatus() const;
    virtual void addStagePairs(Pairs&) const {}
    virtual std::optional<int64_t> stageAfter(int64_t stage) const;
    int64_t firstStage() const override { return 1; }
    // Whether the first reply of an empty list tells the home page to drop its loading view.
    bool m_postsRemoveIndicator = true;
    // How long an ended list's footer shows its loading state after a pull-up.
    double m_endedFooterSeconds = EndedFooterSeconds;

private:
    void dealGoodsData(const std::string& body);

    std::shared_ptr<GoodsModel> m_lastGoods;
    kit::Timer m_endedFooter;
};
