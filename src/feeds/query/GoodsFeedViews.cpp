#include "GoodsFeedViews.h"

#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/ui/CollectionView.h"

void GoodsFeedViews::goodsFeedWillLoadEmptyList() {
    if (!m_indicatior) {
        return;
    }
    if (std::optional<kit::ui::Rect> frame = loadingFrame()) {
        m_indicatior->setFrame(*frame);
    }
    m_indicatior->show();
}

void GoodsFeedViews::goodsFeedIsOver() {
    if (m_footer) {
        m_footer->endRefreshing();
    }
}

void GoodsFeedViews::goodsFeedDidFail() {
    if (m_footer) {
        m_footer->endRefreshing();
    }
    if (m_collectionView) {
        m_collectionView->reloadData();
    }
    if (m_indicatior) {
        m_indicatior->hidden();
    }
}
