/*
 * Builds the whole panel when the values arrive and then serves its own table as data source and
 * delegate. setDataSource stores the values and calls createUI, which stacks icon, header and
 * table from the top and pins the link row to the bottom edge. Titles and values are two separate
 * lists joined only by row number, so their order has to agree. The link row and its button both
 * end in checkAction.
 */
#include "StatisticsView.h"

#include "ActivityConfigEntries.h"
#include "ActivityScreens.h"
#include "ActivityStyle.h"
#include "BundlePicture.h"
#include "StatisticsCell.h"
#include "union/ActivityConfig.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using kit::ui::Rect;

namespace {

constexpr const char* StatisticsCellId = "reuse";
// Room for all the rows at once: RowCount 8 times RowHeight 40.
constexpr double TableHeight = 320;
constexpr double LinkHeight = 40;

} // namespace

// The titles stand in row order, one for each of the RowCount rows, with the head row's title
// first. Adding or moving one means changing the values' order and RowCount to match.
StatisticsView::StatisticsView(const Rect& frame)
    : View(frame), m_titles{"活动统计",     "加粉排名",     "活动时长", "用户复制微信号",
                            "用户成功确认", "响应平均时长", "分享活动", "用户浏览次数"} {
    activity_style::frameBox(*this);
}

void StatisticsView::setDataSource(std::vector<std::string> values) {
    // Stored before the table exists, because cellForRow reads the values from here.
    m_dataSource = std::move(values);
    createUI();
}

void StatisticsView::createUI() {
    double width = bounds().size.width;
    auto icon = std::make_shared<kit::ui::ImageView>(Rect{15, 10, 15, 15});
    icon->setImage(bundlePicture("activity_topIcon.png"));
    addSubview(icon);
    auto header = activity_style::label({35, 8, width - 30, 20}, "今日【红包】活动相关数据统计",
                                        kit::ui::Font::boldSystem(14), activity_style::darkText());
    addSubview(header);
    // The header ends at 8 + 20 = 28, so the table starts at 38.
    getTableView(header->frame().maxY() + 10);
    createBottomView();
}

void StatisticsView::getTableView(double top) {
    // The table and the line under it are made once; a later call keeps them.
    if (m_tableView) {
        return;
    }
    double width = bounds().size.width;
    m_tableView = std::make_shared<kit::ui::TableView>(Rect{0, top, width, TableHeight});
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setBackgroundColor(kit::ui::Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAlwaysBounceVertical(true);
    m_tableView->setScrollsToTop(false);
    // The table is handed a shared pointer to the panel, so a shared pointer must already own the
    // panel. The constructor would be too early for this.
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<StatisticsView>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<StatisticsView>()));
    addSubview(m_tableView);
    // The line belongs to the panel and not to the table, so it stays in place while the rows
    // scroll.
    auto line = std::make_shared<kit::ui::View>(Rect{0, m_tableView->frame().maxY(), width, 0.5});
    line->setBackgroundColor(activity_style::frameGrey());
    addSubview(line);
}

void StatisticsView::createBottomView() {
    if (m_bottomView) {
        return;
    }
    double width = bounds().size.width;
    m_bottomView = std::make_shared<kit::ui::View>(Rect{0, bounds().size.height - LinkHeight, width, LinkHeight});
    // The panel owns the bottom view, which owns the recognizer and the button that hold this
    // action. A strong pointer in it would close a cycle and keep the panel alive for good.
    std::weak_ptr<StatisticsView> weak = sharedSelf<StatisticsView>();
    auto check = [weak] {
        if (auto panel = weak.lock()) {
            panel->checkAction();
        }
    };
    m_bottomView->addGestureRecognizer(
        std::make_shared<kit::ui::TapGestureRecognizer>([check](kit::ui::GestureRecognizer&) { check(); }));
    m_linkLabel =
        activity_style::label({15, 5, 200, 30}, ActivityConfig::text(activity_config::StatisticsLinkEntry, "title"),
                              kit::ui::Font::system(16), activity_style::orange());
    m_bottomView->addSubview(m_linkLabel);
    m_bottomView->addSubview(activity_style::arrowButton({width - 100, 5, 80, 30}, "立即查看", check));
    addSubview(m_bottomView);
}

void StatisticsView::checkAction() {
    // The page takes its title from the label, so it matches the row that was tapped; before the
    // link row is built the title is empty. The address is read at the time of the tap.
    activityScreens::pushStrategy(m_linkLabel ? m_linkLabel->text() : std::string(),
                                  ActivityConfig::text(activity_config::StatisticsLinkEntry, "desc"));
}

int StatisticsView::numberOfRows(kit::ui::TableView&, int) {
    return RowCount;
}

double StatisticsView::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath&) {
    return RowHeight;
}

// A list shorter than the table leaves the missing values empty.
std::shared_ptr<kit::ui::TableViewCell> StatisticsView::cellForRow(kit::ui::TableView& tableView,
                                                                   const kit::ui::IndexPath& indexPath) {
    // The result is null both when there is no cell to reuse and when the cell is of another type;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<StatisticsCell>(tableView.dequeueReusableCell(StatisticsCellId));
    if (!cell) {
        cell = std::make_shared<StatisticsCell>(kit::ui::TableViewCellStyle::Subtitle, StatisticsCellId);
    }
    size_t row = size_t(indexPath.row);
    cell->setIndex(indexPath.row);
    cell->setLeftString(row < m_titles.size() ? m_titles[row] : std::string());
    // Both strings are set on each pass, even to empty, so a reused cell does not keep the text of
    // its former row. With five values, rows 5 to 7 show a title beside an empty centre column.
    cell->setCenterString(row < m_dataSource.size() ? m_dataSource[row] : std::string());
    return cell;
}
