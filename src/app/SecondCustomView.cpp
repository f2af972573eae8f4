/*
 * Fills the wizard's mall page and keeps the ticked shops. Tiles are made from m_dataSource in
 * cellForItem, while the choice lives in m_selectArray as shop names, not positions. The base page
 * works through the overrides: toggle changes the choice, isChosen reports it and runNextBlock
 * passes it on.
 */
#include "SecondCustomView.h"

#include "AppConfig.h"
#include "BundlePicture.h"
#include "MMHTTPRequest.h"
#include "ShopCollectionViewCell.h"

#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <algorithm>

std::shared_ptr<SecondCustomView> SecondCustomView::initWithFrame(const kit::ui::Rect& frame) {
    auto page = std::make_shared<SecondCustomView>(frame);
    double appW = kit::ui::Screen::current().applicationFrame().size.width;
    page->buildPage({{80, 0, appW - 160, 50}, "平时喜欢在哪些商城逛游咧?(可多选)", false, {50, 55}, "2/4"});
    // The name must match the one cellForItem dequeues with, and the cast there relies on this
    // class.
    page->grid()->registerCellClass<ShopCollectionViewCell>("reuse");
    // The keel picture lies inside the grid, so it scrolls with the tiles.
    auto keel = std::make_shared<kit::ui::ImageView>(kit::ui::Rect{40, 223.5, appW - 80, 56.5});
    keel->setImage(bundlePicture("bottom_keep.png"));
    page->grid()->addSubview(keel);
    // This passes the page as the request's delegate through shared_from_this, so it has to run
    // after make_shared.
    page->getShopList();
    return page;
}

void SecondCustomView::getShopList() {
    auto request = MMHTTPRequest::initWithURL(AppConfig::shared()->apiRoot() + "Subscribe/getAllUserFollowList",
                                              std::static_pointer_cast<SecondCustomView>(shared_from_this()));
    request->startRequest();
}

std::string SecondCustomView::shopName(int item) const {
    // at() throws for an item beyond the data, so callers must pass a valid index.
    return kit::readText(m_dataSource.at(static_cast<size_t>(item)), "shop_name");
}

std::shared_ptr<kit::ui::CollectionViewCell> SecondCustomView::cellForItem(kit::ui::CollectionView& view,
                                                                           const kit::ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ShopCollectionViewCell>(view.dequeueReusableCell("reuse", indexPath));
    cell->setBackgroundColor(kit::ui::Color::clear());
    int item = indexPath.item();
    // An item past the end of the data gets a tile without a new logo or mark, instead of a read
    // out of bounds.
    if (item < static_cast<int>(m_dataSource.size())) {
        const kit::Value* avatar = kit::member(m_dataSource[static_cast<size_t>(item)], "avatar");
        cell->setImageUrl(avatar ? kit::readText(*avatar, "big") : std::string());
        cell->setIsSelected(isChosen(item));
    }
    return cell;
}

bool SecondCustomView::isChosen(int item) const {
    // Shops are compared by name, so two entries with the same name show as ticked together.
    return std::find(m_selectArray.begin(), m_selectArray.end(), shopName(item)) != m_selectArray.end();
}

void SecondCustomView::toggle(int item) {
    std::string name = shopName(item);
    auto found = std::find(m_selectArray.begin(), m_selectArray.end(), name);
    if (found != m_selectArray.end()) {
        // Erasing keeps the others' order; a shop ticked again goes to the end.
        m_selectArray.erase(found);
    } else {
        m_selectArray.push_back(name);
    }
}

void SecondCustomView::runNextBlock() {
    if (m_nextBlock) {
        m_nextBlock(m_selectArray);
    }
}
