/*
 * Builds a table row of up to two menu tiles and turns a tap into a pushed screen or a call to the
 * page's block. Rows are made through initWithStyle(), because the tiles' tap handlers need a weak
 * reference to a cell that a shared pointer already owns. A tap looks up its record when it
 * happens, so tapAction() and setDataSource() must choose alike: the last record for the left
 * tile, the first for the right.
 */
#include "WsGetFansCell.h"

#include "GetFansNewController.h"
#include "GetFansViewController.h"
#include "MMUserInfoManager.h"
#include "UnionWebPage.h"

#include "store/WsMenuModel.h"
#include "widgets/Utils.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

double WsGetFansCell::tileHeight() {
    return Screen::current().applicationFrame().height() > 568 ? 100 : 110;
}

std::shared_ptr<ViewController> WsGetFansCell::menuScreen(const std::shared_ptr<WsMenuModel>& menu) {
    int64_t number = ItemView::menuNumber(menu ? menu->menu_id : std::string());
    if (number == 7 || number == 10) {
        auto screen = std::make_shared<GetFansNewController>();
        screen->setWsMenu(menu);
        return screen;
    }
    auto hub = std::make_shared<GetFansViewController>();
    hub->setWsMenu(menu);
    return hub;
}

std::shared_ptr<WsGetFansCell> WsGetFansCell::initWithStyle(TableViewCellStyle style,
                                                            const std::string& reuseIdentifier) {
    auto cell = std::make_shared<WsGetFansCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

WsGetFansCell::WsGetFansCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void WsGetFansCell::build() {
    setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    double width = Screen::current().applicationFrame().width();
    double height = tileHeight();
    m_leftItem = makeTile({0, 0, width / 2, height}, true);
    m_sepLine = std::make_shared<ImageView>(Rect{width / 2, 0, 0.5, bounds().height()});
    m_sepLine->setBackgroundColor(Color::fromRGB(216, 216, 216));
    contentView()->addSubview(m_sepLine);
    // With a frame 320 points wide, the left tile ends at 160, the separator covers 160 to 160.5
    // and this tile starts at 160.5.
    m_rightItem = makeTile({width / 2 + 0.5, 0, width / 2, height}, false);
    initColorWithStatus(Utils::getNightModeStatus());
}

std::shared_ptr<ItemView> WsGetFansCell::makeTile(const Rect& frame, bool left) {
    auto tile = ItemView::initWithFrame(frame);
    tile->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<WsGetFansCell>(), left](GestureRecognizer&) {
            if (auto cell = weak.lock()) {
                cell->tapAction(left);
            }
        }));
    contentView()->addSubview(tile);
    return tile;
}

void WsGetFansCell::setDataSource(std::vector<std::shared_ptr<WsMenuModel>> records) {
    m_dataSource = std::move(records);
    // An empty list leaves the tiles as they were; back() and front() need at least one record.
    if (m_dataSource.empty()) {
        return;
    }
    m_leftItem->setWsMenuModel(m_dataSource.back());
    bool pair = m_dataSource.size() > 1;
    if (pair) {
        m_rightItem->setWsMenuModel(m_dataSource.front());
    }
    // Set both ways, not just for a single record, because a reused row may have had its right
    // tile hidden by the records it showed before.
    m_rightItem->setHidden(!pair);
    m_rightItem->setUserInteractionEnabled(pair);
}

void WsGetFansCell::tapAction(bool left) {
    auto info = MMUserInfoManager::sharedPaser()->weishangInfo();
    // A user with no stored info counts as status 0, outside the union. This check comes before
    // the one on the records, so the block runs whichever tile was tapped.
    if ((info ? kit::readInteger(*info, "weishang_status") : 0) == 0) {
        if (m_showBlock) {
            m_showBlock();
        }
        return;
    }
    // With one record, front() and back() are the same, so a right tap has to be stopped here or
    // it would open the left tile's menu.
    if (m_dataSource.empty() || (!left && m_dataSource.size() < 2)) {
        return;
    }
    if (auto screen = menuScreen(left ? m_dataSource.back() : m_dataSource.front())) {
        UnionWebPage::pushScreen(screen);
    }
}

// The separator got its height from the bounds the cell had when built; the table may give the row
// another height, so the line is stretched again at layout.
void WsGetFansCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    Rect line = m_sepLine->frame();
    line.size.height = bounds().height();
    m_sepLine->setFrame(line);
}

void WsGetFansCell::initColorWithStatus(bool night) {
    setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::white());
}
