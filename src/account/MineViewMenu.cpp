// The Mine page's menu: its sections of rows, each but the last closed by an empty row, and the
// screens the rows and the shortcut tiles open.
#include "MineView.h"

#include "MineViewCell.h"
#include "OrderTryViewController.h"
#include "RecShowViewController.h"
#include "RecuritViewController.h"
#include "SectionBtmCell.h"
#include "ShareAppViewController.h"
#include "StyleChangeController.h"
#include "SuggestViewController.h"
#include "articles/AttentionListViewController.h"
#include "credits/CreditMallViewVC.h"
#include "credits/CreditViewController.h"
#include "goods/NavUniPush.h"
#include "watch/notices/NoticeViewController.h"
#include "watch/reminders/AlertViewController.h"
#include "watch/stare/StareViewController.h"

#include "widgets/Utils.h"

using namespace kit::ui;

namespace {

constexpr double SectionHeaderHeight = 10;

} // namespace

// Replaces the whole menu and reloads at once, because the table methods below look rows up by
// position in this array and the table must not go on with the former counts.
void MineView::reloadSetMenu() {
    m_uInfoArray = {
        {SetModel::make("收藏的文章", SetModel::SharedArticles)},
        {SetModel::make("推荐中显示内容开关", SetModel::RecShow)},
        {SetModel::make("视图切换", SetModel::ListStyle)},
        {SetModel::make("推荐应用给好友", SetModel::RecommendApp), SetModel::make("建议与帮助", SetModel::Suggestion),
         SetModel::make("加入我们", SetModel::JoinUs)},
    };
    m_tableView->reloadData();
}

int MineView::numberOfSections(TableView&) {
    return int(m_uInfoArray.size());
}

// Sections of 1, 1, 1 and 3 entries give 2, 2, 2 and 3 rows, the last one having no closing row. A
// negative section is ruled out before the cast, which would turn it into a huge index.
int MineView::numberOfRows(TableView&, int section) {
    if (section < 0 || size_t(section) >= m_uInfoArray.size()) {
        return 0;
    }
    bool last = size_t(section) + 1 == m_uInfoArray.size();
    return int(m_uInfoArray[size_t(section)].size()) + (last ? 0 : 1);
}

// The closing row exists but takes no height: in a section with one entry, row 0 is 45 high and
// row 1 is 0.
double MineView::heightForRow(TableView&, const IndexPath& indexPath) {
    size_t section = size_t(indexPath.section);
    bool menuRow = section < m_uInfoArray.size() && size_t(indexPath.row) < m_uInfoArray[section].size();
    return menuRow ? MineViewCell::RowHeight : 0;
}

double MineView::heightForHeader(TableView&, int) {
    return SectionHeaderHeight;
}

std::shared_ptr<View> MineView::viewForHeader(TableView&, int) {
    double width = bounds().width();
    auto header = std::make_shared<View>(Rect{0, 0, width, SectionHeaderHeight});
    header->setBackgroundColor(Color::fromRGB(247, 247, 247));
    // Lies on the header's lower edge, 9.5 + 0.5 = 10, so it has to move if SectionHeaderHeight
    // changes.
    auto rule = std::make_shared<View>(Rect{0, 9.5, width, 0.5});
    rule->setBackgroundColor(Color::fromRGB(228, 228, 228));
    header->addSubview(rule);
    return header;
}

// The section must be one that numberOfSections() announced, as it is indexed without a test. A
// row past the section's entries is its closing row.
std::shared_ptr<TableViewCell> MineView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    const auto& rows = m_uInfoArray[size_t(indexPath.section)];
    if (size_t(indexPath.row) < rows.size()) {
        auto cell = MineViewCell::dequeue(tableView);
        cell->setCurSet(rows[size_t(indexPath.row)]);
        return cell;
    }
    // The identifier here and in the creation below must stay the same, or closing cells would not
    // be found for reuse.
    auto closing = std::dynamic_pointer_cast<SectionBtmCell>(tableView.dequeueReusableCell("SectionBtmCell"));
    if (!closing) {
        closing = SectionBtmCell::initWithStyle(TableViewCellStyle::Default, "SectionBtmCell");
        closing->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    if (Utils::getNightModeStatus()) {
        closing->setBackgroundColor(Color::fromRGB(32, 32, 32));
    }
    return closing;
}

// A closing row's index equals the number of entries, so it fails the test and a tap on it opens
// nothing.
void MineView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    size_t section = size_t(indexPath.section);
    if (section < m_uInfoArray.size() && size_t(indexPath.row) < m_uInfoArray[section].size()) {
        // The kind decides and not the position, so entries can be moved in reloadSetMenu()
        // without touching the navigation.
        openScreenOfKind(m_uInfoArray[section][size_t(indexPath.row)]->setCat());
    }
}

// The menu's rows carry only some of these kinds; the tiles open the shop lists through here too.
// The credit records are the user's own and ask for a login; the credit mall needs none.
void MineView::openScreenOfKind(int64_t kind) {
    // One screen class serves orders, trials and cart. Its purpose is set before the push, so the
    // screen has it by the time it is shown.
    auto shopList = [](int64_t purpose) {
        auto list = std::make_shared<OrderTryViewController>();
        list->setViewType(purpose);
        return list;
    };
    switch (kind) {
    case SetModel::SharedArticles:
        // When needsLogin() answers true the tap ends here; this method does not push the screen
        // later by itself.
        if (!needsLogin()) {
            NavUniPush::push(AttentionListViewController::init());
        }
        return;
    case SetModel::RecShow:
        NavUniPush::push(std::make_shared<RecShowViewController>());
        return;
    case SetModel::ListStyle:
        NavUniPush::push(std::make_shared<StyleChangeController>());
        return;
    case SetModel::RecommendApp:
        NavUniPush::push(std::make_shared<ShareAppViewController>());
        return;
    case SetModel::Suggestion:
        NavUniPush::push(std::make_shared<SuggestViewController>());
        return;
    case SetModel::JoinUs:
        NavUniPush::push(std::make_shared<RecuritViewController>());
        return;
    case SetModel::Orders:
        NavUniPush::push(shopList(OrderTryViewController::Orders));
        return;
    case SetModel::Tryout:
        NavUniPush::push(shopList(OrderTryViewController::Trials));
        return;
    case SetModel::ShopCart:
        NavUniPush::push(shopList(OrderTryViewController::Cart));
        return;
    case SetModel::Stare:
        NavUniPush::push(std::make_shared<StareViewController>());
        return;
    case SetModel::Alert:
        NavUniPush::push(std::make_shared<AlertViewController>());
        return;
    case SetModel::PointsRecord:
        if (!needsLogin()) {
            NavUniPush::push(std::make_shared<CreditViewController>());
        }
        return;
    case SetModel::CreditShop:
        NavUniPush::push(std::make_shared<CreditMallViewVC>());
        return;
    case SetModel::Notice:
        NavUniPush::push(std::make_shared<NoticeViewController>());
        return;
    // Kinds without a case do nothing, so a new menu entry needs a case above before its row
    // reacts to a tap.
    default:
        return;
    }
}
