#include "FeaturelistView.h"

#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <cmath>

using namespace kit::ui;

std::shared_ptr<FeaturelistView> FeaturelistView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto list = std::make_shared<FeaturelistView>(frame);
    list->setTagModel(std::move(tag));
    list->buildList(true);
    list->m_collectionView->setAlwaysBounceVertical(true);
    return list;
}

FeaturelistView::FeaturelistView(const Rect& frame) : FirstGoodsListView(frame) {}

std::vector<std::pair<std::string, std::string>> FeaturelistView::pageForm() {
    if (m_currentPage < 1) {
        m_currentPage = 1;
    }
    int64_t marker = m_lastGoods ? m_lastGoods->last_create_time_gid : 0;
    Pairs pairs = pageHead(stageStatus());
    addStagePairs(pairs);
    pairs.emplace_back("last_create_time_gid", std::to_string(marker));
    addSex(pairs);
    return pairs;
}

std::string FeaturelistView::stageStatus() const {
    return m_feedListState == 2 ? "2" : "1";
}

bool FeaturelistView::advanceStage() {
    if (m_feedListState == 2) {
        return false;
    }
    // The status 1 goods have run out: the status 2 goods follow from their first page.
    m_feedListState = 2;
    return true;
}

void FeaturelistView::requestGoods() {
    if (m_isOver) {
        if (m_endedFooterSeconds <= 0) {
            footerEndRefreshing();
            return;
        }
        std::weak_ptr<FeaturelistView> weak = weakSelf<FeaturelistView>();
        m_endedFooter.start(kit::AppContext::current().loop(), m_endedFooterSeconds, false, [weak] {
            if (auto self = weak.lock()) {
                self->footerEndRefreshing();
            }
        });
        return;
    }
    if (m_request) {
        return;
    }
    showIndicatorWhenEmpty();
    postPage(pageForm());
}

void FeaturelistView::footerEndRefreshing() {
    m_footer->endRefreshing();
}

void FeaturelistView::resetForReload() {
    m_lastGoods.reset();
    m_feedListState = firstStage();
}

void FeaturelistView::requestDidFinishLoading(MMHTTPRequest& request) {
    dealGoodsData(request.responseData());
    if (!m_goodsArray.empty()) {
        m_indicatior->hidden();
        m_footer->endRefreshing();
    }
}

void FeaturelistView::dealGoodsData(const std::string& body) {
    auto page = MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithDataTagModel(body, m_tagModel);
    MMJsonPaserManager::GoodsList goods = page ? std::move(*page) : MMJsonPaserManager::GoodsList{};
    if (m_goodsArray.empty() && m_postsRemoveIndicator) {
        kit::AppContext::current().notifications().post("removeIndicatorView");
    }
    auto append = [&] {
        m_goodsArray.insert(m_goodsArray.end(), goods.begin(), goods.end());
        m_collectionView->reloadData();
    };
    if (static_cast<int64_t>(goods.size()) >= PageLimit) {
        append();
        m_lastGoods = m_goodsArray.back();
        m_isOver = false;
        keepOffsetAfterPage();
        m_indicatior->hidden();
    } else if (advanceStage()) {
        m_lastGoods.reset();
        m_currentPage = 1;
        dropRequest();
        m_isOver = false;
        if (!goods.empty()) {
            append();
        }
        requestGoods();
    } else {
        stopRequest();
        --m_currentPage;
        m_isOver = true;
        append();
        m_indicatior->hidden();
    }
}

double FeaturelistView::heightForHeader(CollectionView&, int) {
    return HeaderHeight;
}

std::shared_ptr<CollectionReusableView>
FeaturelistView::viewForSupplementary(CollectionView& view, const std::string& kind, const IndexPath& indexPath) {
    if (kind != CollectionElementKind::SectionHeader) {
        return nullptr;
    }
    return descriptionHeader(view, indexPath, true);
}

void FeaturelistView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    FirstGoodsListView::scrollViewWillBeginDragging(scrollView);
    m_state = false;
    report(false, nullptr, false);
    postRemoveCollect();
}

void FeaturelistView::scrollViewWillBeginDecelerating(ScrollView&) {
    m_state = true;
}

void FeaturelistView::scrollReport(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
    if (m_request || offsetY < 0 || m_goodsArray.empty()) {
        return;
    }
    if (std::fabs(offsetY - m_proOffsetY) > 50) {
        m_proOffsetY = offsetY;
    }
    if (offsetY < 60) {
        report(false, &scrollView, false);
        return;
    }
    double moved = offsetY - m_proOffsetY;
    if (m_state && (std::fabs(moved) > 2 || moved == 2)) {
        m_state = false;
        m_proOffsetY = offsetY;
        report(moved > 0, &scrollView, true);
    }
}
