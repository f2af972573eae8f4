/*
 * Loads a goods list page by page in two stages, the goods of status 1 and then those of status 2.
 * requestGoods posts a page, and the reply goes through requestDidFinishLoading to dealGoodsData,
 * which stays in the stage, moves to the next one or ends the paging. m_paging keeps the stage and
 * the page, and m_lastGoods tells the server where to go on, so both have to change together when
 * a stage or a reload starts.
 */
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
    list->m_paging.restart(list->firstStage());
    list->buildList(true);
    list->m_collectionView->setAlwaysBounceVertical(true);
    return list;
}

FeaturelistView::FeaturelistView(const Rect& frame) : FirstGoodsListView(frame) {}

std::vector<std::pair<std::string, std::string>> FeaturelistView::pageForm() {
    if (m_paging.page() < 1) {
        m_paging.setPage(1);
    }
    // Without a last goods item, as on the first page of a stage or after a reload, the marker is
    // 0.
    int64_t marker = m_lastGoods ? m_lastGoods->last_create_time_gid : 0;
    Pairs pairs = pageHead(stageStatus());
    addStagePairs(pairs);
    pairs.emplace_back("last_create_time_gid", std::to_string(marker));
    addSex(pairs);
    return pairs;
}

std::string FeaturelistView::stageStatus() const {
    return m_paging.stage() == 2 ? "2" : "1";
}

std::optional<int64_t> FeaturelistView::stageAfter(int64_t stage) const {
    // When the status 1 goods have run out, the status 2 goods follow from their first page.
    return stage == 2 ? std::nullopt : std::optional<int64_t>(2);
}

void FeaturelistView::requestGoods() {
    // Nothing is left to load, but the footer that asked still has to stop, at once or after
    // m_endedFooterSeconds.
    if (m_paging.isOver()) {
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
    if (m_paging.isRequesting()) {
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
}

void FeaturelistView::requestDidFinishLoading(MMHTTPRequest& request) {
    if (!takePage(request)) {
        return;
    }
    dealGoodsData(request.responseData());
    // While the list is still empty, as when the first stage brought nothing and the second is
    // being requested, the indicator stays on.
    if (!m_goodsArray.empty()) {
        m_indicatior->hidden();
        m_footer->endRefreshing();
    }
}

void FeaturelistView::dealGoodsData(const std::string& body) {
    auto page = MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithDataTagModel(body, m_tagModel);
    // A body that can't be parsed is handled like an empty page, so it ends the stage too.
    MMJsonPaserManager::GoodsList goods = page ? std::move(*page) : MMJsonPaserManager::GoodsList{};
    // Tested before the new goods are added, because it is meant for a list that has none yet.
    if (m_goodsArray.empty() && m_postsRemoveIndicator) {
        kit::AppContext::current().notifications().post("removeIndicatorView");
    }
    // A page of goods all listed already is taken as an empty page of its stage.
    bool broughtNew = appendNewGoods(goods);
    // Only a full page with something new keeps the stage going. A page one short of PageLimit is
    // the stage's last, even if its goods are new.
    if (broughtNew && static_cast<int64_t>(goods.size()) >= PageLimit) {
        m_collectionView->reloadData();
        m_lastGoods = m_goodsArray.back();
        keepOffsetAfterPage();
        m_indicatior->hidden();
    } else if (std::optional<int64_t> next = stageAfter(m_paging.stage())) {
        if (broughtNew) {
            m_collectionView->reloadData();
        }
        // The marker belongs to the finished stage; left in place, it would be sent with the next
        // stage's first page.
        m_lastGoods.reset();
        m_paging.toStage(*next);
        requestGoods();
    } else {
        stopRequest();
        m_paging.end();
        m_collectionView->reloadData();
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
    // Only a drag that runs on after the release lets scrollReport report a direction.
    m_state = true;
}

void FeaturelistView::scrollReport(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
    if (m_paging.isRequesting() || offsetY < 0 || m_goodsArray.empty()) {
        return;
    }
    // After a jump of more than 50 the new offset becomes the base, so moved is 0 and this event
    // reports no direction. From 100 to 160 nothing is reported; a next event at 170 gives moved =
    // 10 and report(true, ..., true).
    if (std::fabs(offsetY - m_proOffsetY) > 50) {
        m_proOffsetY = offsetY;
    }
    if (offsetY < 60) {
        report(false, &scrollView, false);
        return;
    }
    double moved = offsetY - m_proOffsetY;
    // A move of exactly 2 towards the end counts, one of exactly 2 back does not.
    if (m_state && (std::fabs(moved) > 2 || moved == 2)) {
        m_state = false;
        m_proOffsetY = offsetY;
        report(moved > 0, &scrollView, true);
    }
}
