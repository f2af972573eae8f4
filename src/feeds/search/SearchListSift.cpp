// The search results' filter panel: it slides in from the right over a dark cover, shows the
// current sale status, sex and mall, and a choice starts the search again with them.

#include "SearchListViewController.h"

#include "ListStyleSet.h"
#include "feeds/sift/SiftPanelPresenter.h"
#include "feeds/sift/SiftRightView.h"

using namespace kit::ui;

void SearchListViewController::buildSiftPanel() {
    Rect bounds = view()->bounds();
    std::weak_ptr<SearchListViewController> weak = weakSelf<SearchListViewController>();
    m_coverView = SiftPanelPresenter::makeCover(bounds, [weak] {
        if (auto screen = weak.lock()) {
            screen->hideSiftRightView();
        }
    });
    view()->addSubview(m_coverView);
    m_siftRightView = SiftRightView::initWithFrame({bounds.width(), 0, SiftRightView::Width, bounds.height()});
    m_siftRightView->setDelegate(std::weak_ptr<SiftRightViewDelegate>(sharedSelf<SearchListViewController>()));
    view()->addSubview(m_siftRightView);
}

void SearchListViewController::navRightButtonAction() {
    if (!m_siftRightView) {
        buildSiftPanel();
    }
    m_siftRightView->setSiftState(m_isYugao, m_sex, m_shop, FeedCustomData{});
    SiftPanelPresenter::slideIn(*view(), m_coverView, m_siftRightView);
}

void SearchListViewController::hideSiftRightView() {
    if (m_siftRightView) {
        SiftPanelPresenter::slideOut(*view(), m_coverView, m_siftRightView);
    }
}

void SearchListViewController::cancelSift() {
    hideSiftRightView();
}

void SearchListViewController::siftState(int64_t isYugao, int64_t sex, const std::string& shop, const FeedCustomData&) {
    m_isYugao = isYugao;
    m_sex = sex;
    m_shop = shop;
    updateRightButtonLook();
    // Advance notices show in the small style with their reminder strips.
    m_cellStyle = m_isYugao != 0 ? ListStyleSet::Small : ListStyleSet::currentStyle();
    m_collectionView->setCollectionViewLayout(ListStyleSet::layoutWithCellStyle(m_cellStyle), false);
    hideSiftRightView();
    restart();
}

void SearchListViewController::updateRightButtonLook() {
    bool plain = m_sex <= 0 && m_shop.find(',') != std::string::npos && m_isYugao != 1;
    SiftPanelPresenter::setFilterButtonActive(*m_rightBtn, !plain);
}
