#include "FeaturelistView.h"

#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

#include <cmath>

using namespace kit::ui;

namespace {

Color grey(int value) {
    return Color::fromRGB(value, value, value);
}

} // namespace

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
    std::vector<std::pair<std::string, std::string>> pairs{
        {"tag_id", std::to_string(m_tagModel->tag_id)},
        {"status", m_feedListState == 2 ? "2" : "1"},
        {"sort_type", "1"},
        {"sort_rule", "1"},
        {"page", std::to_string(m_currentPage)},
        {"limit", std::to_string(PageLimit)},
        {"shops", Utils::configParameter()},
        {"is_total", "1"},
        {"last_create_time_gid", std::to_string(marker)},
    };
    int64_t sex = kit::AppContext::current().settings().integerForKey("gender");
    if (sex != 0) {
        pairs.emplace_back("sex", std::to_string(sex));
    }
    return pairs;
}

void FeaturelistView::requestGoods() {
    if (m_isOver) {
        std::weak_ptr<FeaturelistView> weak = weakSelf<FeaturelistView>();
        m_endedFooter.start(kit::AppContext::current().loop(), EndedFooterSeconds, false, [weak] {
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
    m_feedListState = 1;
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
    if (m_goodsArray.empty()) {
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
    } else if (m_feedListState != 2) {
        // The status 1 goods have run out: the status 2 goods follow from their first page.
        m_feedListState = 2;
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
    m_tagDescView = view.dequeueReusableSupplementaryView(kind, HeaderIdentifier, indexPath);
    for (const auto& subview : std::vector(m_tagDescView->subviews())) {
        subview->removeFromSuperview();
    }
    double screenWidth = Screen::current().applicationFrame().width();
    m_tagDescView->addSubview(pullPicture());

    m_descLabel = UILabel_Utils::defLabelWithFrame({12, 0, view.bounds().width() - 24, HeaderHeight}, Font::system(11));
    m_descLabel->setTextAlignment(TextAlignment::Left);
    m_descLabel->setNumberOfLines(2);
    m_descLabel->setText(m_tagModel->tagDesc);
    m_tagDescView->addSubview(m_descLabel);

    m_line = std::make_shared<ImageView>(Rect{0, 27.5, screenWidth, 0.5});
    m_tagDescView->addSubview(m_line);
    applyHeaderColours(Utils::getNightModeStatus());
    return m_tagDescView;
}

void FeaturelistView::applyHeaderColours(bool night) {
    FirstGoodsListView::applyHeaderColours(night);
    if (m_descLabel) {
        m_descLabel->setTextColor(night ? Color::black() : grey(149));
    }
    if (m_line) {
        m_line->setBackgroundColor(night ? Color::clear() : grey(224));
    }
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
