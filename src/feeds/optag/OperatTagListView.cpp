/*
 * Builds one tag's page of goods by filling in the hooks of the base list: request fields, cell
 * contents, entrance text and section header. The pull-down header and the footer both arrive at
 * refreshViewBeginRefreshing, which edits the pager's query and then asks for goods, and pagePairs
 * turns that query into request fields. Scroll offsets pass through reportScroll, which keeps the
 * last position and direction and posts a notification when the direction flips.
 */
#include "OperatTagListView.h"

#include "goods/GoodsCell.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

#include <algorithm>

using namespace kit::ui;

std::shared_ptr<OperatTagListView> OperatTagListView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto page = std::make_shared<OperatTagListView>(frame);
    // Building is a step of its own after construction: a virtual call made from the base
    // constructor would not reach the overrides here, and buildList needs a shared pointer to the
    // finished page.
    page->setTagModel(std::move(tag));
    page->build();
    return page;
}

OperatTagListView::OperatTagListView(const Rect& frame) : SiftDefListView(frame) {}

void OperatTagListView::buildList() {
    SiftDefListView::buildList();
    // viewForSupplementary dequeues with this same kind and identifier, so the two must change
    // together.
    m_collectionView->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionHeader,
                                                                         HeaderIdentifier);
    m_header = DreloHeaderView::initWithScrollView(m_collectionView);
    // The page owns the header, so the header points back weakly; a strong pointer would keep both
    // alive.
    m_header->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(sharedSelf<OperatTagListView>()));
}

void OperatTagListView::makePager() {
    SiftDefListView::makePager();
    m_pager->setEndless(true);
}

GoodsFeedQuery::Pairs OperatTagListView::pagePairs(const GoodsFeedQuery& query) const {
    // Always the first stage: the goods on sale, recommended first in the default order.
    GoodsFeedSort sort = pageSort(query.sortType);
    // Only the order is replaced in the local copy. The rule from pageSort still goes out, and the
    // query keeps its own sort type.
    if (isFromHome()) {
        sort.sortType = HomeSortType;
    }
    GoodsFeedQuery::Pairs pairs{
        {"tag_id", std::to_string(query.tagId)},
        {"status", "1"},
        {"sort_type", std::to_string(sort.sortType)},
        {"sort_rule", std::to_string(sort.sortRule)},
        {"page", std::to_string(std::max<int64_t>(1, query.currentPage))},
        {"limit", std::to_string(GoodsFeedQuery::PageLimit)},
        {"shops", Utils::configParameter()},
        {"is_total", "1"},
    };
    if (!isFromHome()) {
        pairs.emplace_back("is_recommend", query.sortType == GoodsFeedQuery::SortDefault ? "1" : "0");
    }
    pairs.emplace_back("last_create_time_gid", std::to_string(query.lastCreateTimeGid));
    return pairs;
}

void OperatTagListView::fillCell(GoodsCell& cell, int64_t row) {
    const auto& goods = goodsArray()[size_t(row)];
    // With a new count of 3, rows 0, 1 and 2 are marked. The mark is set on the goods object, not
    // on the cell, and before setGoods hands it over.
    if (m_tagModel->tagName == AllTagName && row < m_newCount) {
        goods->showNewTag = true;
    }
    cell.setEntrance(cellEntrance(row));
    if (isFromHome()) {
        cell.setControllerType(1);
    }
    goods->index = row;
    cell.setGoods(goods, m_curCellModel);
}

std::string OperatTagListView::tapEntrance(int64_t row) const {
    return cellEntrance(row);
}

void OperatTagListView::scrollToTop() {
    stopRequest();
    m_collectionView->setContentOffset({0, 0});
    addPvStat();
}

void OperatTagListView::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    // Leaving before the query is touched keeps a second pull from advancing the page number while
    // a request is running.
    if (isRequesting()) {
        return;
    }
    GoodsFeedQuery& query = m_pager->query();
    if (&refreshView == m_footer.get()) {
        ++query.currentPage;
    } else if (&refreshView == m_header.get()) {
        // A refresh asks the first page again; its goods replace the list once they are in.
        query.currentPage = 1;
        query.lastCreateTimeGid = 0;
    } else {
        return;
    }
    m_pager->requestGoods();
}

void OperatTagListView::scrollViewDidScroll(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
    // Offsets of zero or less, as in a bounce at the top, leave the stored position and direction
    // as they are.
    if (offsetY > 0) {
        reportScroll(offsetY);
    }
    SiftDefListView::scrollViewDidScroll(scrollView);
}

void OperatTagListView::reportScroll(double offsetY) {
    auto& center = kit::AppContext::current().notifications();
    // The position moves only once the step is exceeded, so small moves add up. From 100, an
    // offset of 105 does nothing and 106 counts as down; from 106, 101 does nothing and 100 counts
    // as up.
    if (offsetY - m_lastPosition > ScrollStep) {
        m_lastPosition = offsetY;
        if (!m_status) {
            center.post(ScrollNotification, std::string(ScrollDown));
        }
        // Written after the post, so it overrides any change a listener makes to the status during
        // the post.
        m_status = true;
    } else if (m_lastPosition - offsetY > ScrollStep) {
        m_lastPosition = offsetY;
        if (m_status) {
            center.post(ScrollNotification, std::string(ScrollUp));
        }
        m_status = false;
    }
}

double OperatTagListView::heightForHeader(CollectionView&, int) {
    return HeaderHeight;
}

std::shared_ptr<CollectionReusableView>
OperatTagListView::viewForSupplementary(CollectionView& view, const std::string&, const IndexPath& indexPath) {
    m_tagDescView =
        view.dequeueReusableSupplementaryView(CollectionElementKind::SectionHeader, HeaderIdentifier, indexPath);
    // Walks a copy, because removing a subview can change the list being walked. A reused header
    // would otherwise pile up labels and lines.
    for (const auto& subview : std::vector(m_tagDescView->subviews())) {
        subview->removeFromSuperview();
    }
    m_descLabel = UILabel_Utils::defLabelWithFrame({15, 0, view.bounds().width() - 30, HeaderHeight}, Font::system(11));
    m_descLabel->setNumberOfLines(2);
    m_descLabel->setText(m_tagModel->tagDesc);
    m_tagDescView->addSubview(m_descLabel);
    double screenWidth = Screen::current().applicationFrame().width();
    m_line = std::make_shared<ImageView>(Rect{0, HeaderHeight - 0.5, screenWidth, 0.5});
    m_tagDescView->addSubview(m_line);
    // Must come last, as it colours the header, label and line assigned above without checking
    // them.
    applyHeaderColours(Utils::getNightModeStatus());
    return m_tagDescView;
}

void OperatTagListView::applyHeaderColours(bool night) {
    m_tagDescView->setBackgroundColor(night ? Color::grey(92) : Color::white());
    m_descLabel->setTextColor(night ? Color::black() : Color::grey(149));
    m_line->setBackgroundColor(night ? Color::clear() : Color::grey(224));
}
