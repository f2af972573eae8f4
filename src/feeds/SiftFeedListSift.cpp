// The tag goods feed's filter panel: sale status, sex, mall and, where the opener asked for it,
// the categories or the footprint's promotions; a choice starts the feed again with them.

#include "SiftFeedListViewController.h"

#include "ListStyleSet.h"
#include "feeds/sift/SiftPanelPresenter.h"
#include "feeds/sift/SiftRightView.h"
#include "store/ChannelManager.h"
#include "store/TagModel.h"

using namespace kit::ui;

namespace {

// The fourth group's choices: its "all" entry first, then the categories or the promotions.
SiftRightView::CustomArray customChoices(int64_t moreRadioCat, const std::vector<std::shared_ptr<TagModel>>& tags) {
    // Stays empty for NoMoreGroup, which matches neither branch.
    SiftRightView::CustomArray choices;
    if (moreRadioCat == SiftFeedListViewController::PromotionGroup) {
        auto all = TagModel::initTag();
        all->tagName = SiftFeedListViewController::AllPromotions;
        // Id 0 is also what restart asks for when the feed has no tag.
        all->tag_id = 0;
        choices.emplace_back(all);
        for (const auto& tag : tags) {
            choices.emplace_back(tag);
        }
    } else if (moreRadioCat == SiftFeedListViewController::CategoryGroup) {
        auto all = std::make_shared<ChannelModel>();
        all->title = SiftFeedListViewController::AllCategories;
        all->channelID = 0;
        choices.emplace_back(all);
        // Without channel data the "all" entry stands alone. value_or returns a list of its own,
        // which lives as long as the loop.
        for (const auto& channel :
             ChannelManager::sharedManager()->getChannelData().value_or(ChannelManager::Channels{})) {
            choices.emplace_back(channel);
        }
    }
    return choices;
}

} // namespace

void SiftFeedListViewController::buildSiftPanel() {
    Rect bounds = view()->bounds();
    std::weak_ptr<SiftFeedListViewController> weak = weakSelf<SiftFeedListViewController>();
    m_coverView = SiftPanelPresenter::makeCover(bounds, [weak] {
        if (auto screen = weak.lock()) {
            screen->hideSiftRightView();
        }
    });
    // Starts just beyond the right edge, from where slideIn brings it into view. The cover is
    // added before it and so lies beneath it.
    m_siftRightView = SiftRightView::initWithFrame({bounds.width(), 0, SiftRightView::Width, bounds.height()});
    // The screen owns the panel, so the panel gets only a weak reference back.
    m_siftRightView->setDelegate(std::weak_ptr<SiftRightViewDelegate>(sharedSelf<SiftFeedListViewController>()));
    m_siftRightView->setMoreCat(m_moreRadioCat == CategoryGroup ? 1 : 0);
    // The choices are read once, as m_tagsArray stands when the panel is built.
    m_siftRightView->setCustomArray(customChoices(m_moreRadioCat, m_tagsArray));
    view()->addSubview(m_coverView);
    view()->addSubview(m_siftRightView);
}

void SiftFeedListViewController::navRightButtonAction() {
    if (!m_siftRightView) {
        buildSiftPanel();
    }
    // Set on each opening, so the panel starts from the filter in force and not from choices that
    // were cancelled.
    m_siftRightView->setSiftState(m_isYugao, m_sex, m_shop, m_customData);
    SiftPanelPresenter::slideIn(*view(), m_coverView, m_siftRightView);
}

void SiftFeedListViewController::hideSiftRightView() {
    // There is no panel before the first press of the filter button.
    if (m_siftRightView) {
        SiftPanelPresenter::slideOut(*view(), m_coverView, m_siftRightView);
    }
}

void SiftFeedListViewController::cancelSift() {
    hideSiftRightView();
}

void SiftFeedListViewController::siftState(int64_t isYugao, int64_t sex, const std::string& shop,
                                           const FeedCustomData& moreCustomData) {
    // restart copies these members into the query, so they are all stored before it runs.
    m_isYugao = isYugao;
    m_sex = sex;
    m_shop = shop;
    m_customData = moreCustomData;
    // A promotion is listed as the feed's tag ("全部促销" as tag 0).
    if (auto promotion = customTag(moreCustomData)) {
        // When customTag finds no promotion, the feed keeps the tag it had.
        m_tagModel = promotion;
    }
    updateRightButtonLook();
    // Advance notices show in the small style with their reminder strips.
    m_cellStyle = m_isYugao != 0 ? ListStyleSet::Small : ListStyleSet::currentStyle();
    // The new layout goes in before restart reloads the list, so the rows are laid out once more
    // in the style that m_cellStyle now names.
    m_collectionView->setCollectionViewLayout(ListStyleSet::layoutWithCellStyle(m_cellStyle), false);
    hideSiftRightView();
    restart();
}

void SiftFeedListViewController::updateRightButtonLook() {
    // A mall string without a comma counts as a filter: "a" lights the button, "a,b" does not. So
    // does a custom choice of whatever kind, even with the other groups at their defaults.
    bool filtered = m_sex > 0 || m_shop.find(',') == std::string::npos || m_isYugao == 1 ||
                    !std::holds_alternative<std::monostate>(m_customData);
    SiftPanelPresenter::setFilterButtonActive(*m_rightBtn, filtered);
}
