/*
 * Supplies the tiles of a multiple-choice grid and keeps the list of ticked ones. The inherited
 * page lays out the grid and turns taps into toggle calls; the reload that follows comes back
 * through cellForItem, which draws the tick from the same list. That list is handed to the block
 * at the end.
 */
#include "ThirdCustomView.h"

#include "BundlePicture.h"
#include "ChannelsCollectionViewCell.h"

#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace {

// Matched to tiles by position, not by channel name, so reordering the data source would pair
// names with other pictures.
constexpr std::array<const char*, 8> TilePictures = {"01_shuma.png",   "02_huazhuang.png", "03_fuzhuang.png",
                                                     "04_qingshe.png", "05_tushu.png",     "06_muying.png",
                                                     "07_baihuo.png",  "08_qita.png"};

} // namespace

// The page must already be owned by a shared_ptr, because buildPage calls shared_from_this; the
// grid exists only after buildPage, hence the late cell registration.
std::shared_ptr<ThirdCustomView> ThirdCustomView::initWithFrame(const kit::ui::Rect& frame) {
    auto page = std::make_shared<ThirdCustomView>(frame);
    double appW = kit::ui::Screen::current().applicationFrame().size.width;
    page->buildPage({{35, 0, appW - 70, 45}, "更喜欢浏览哪些类型的商品咧？(可多选)", true, {60, 85}, "3/4"});
    page->grid()->registerCellClass<ChannelsCollectionViewCell>("reuse");
    return page;
}

std::shared_ptr<kit::ui::CollectionViewCell> ThirdCustomView::cellForItem(kit::ui::CollectionView& view,
                                                                          const kit::ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ChannelsCollectionViewCell>(view.dequeueReusableCell("reuse", indexPath));
    size_t item = static_cast<size_t>(indexPath.item());
    // Past the eighth tile there is no picture.
    cell->channelImage()->setImage(item < TilePictures.size() ? bundlePicture(TilePictures[item]) : nullptr);
    if (item < m_dataSource.size()) {
        cell->titleLabel()->setText(kit::readText(m_dataSource[item], "channel_name"));
        cell->setIsSelected(isChosen(indexPath.item()));
    }
    return cell;
}

bool ThirdCustomView::isChosen(int item) const {
    return std::find(m_selectArray.begin(), m_selectArray.end(), item + 1) != m_selectArray.end();
}

// Positions are stored 1-based: tapping items 2 and 0 gives {3, 1}, and tapping item 2 again
// leaves {1}.
void ThirdCustomView::toggle(int item) {
    auto found = std::find(m_selectArray.begin(), m_selectArray.end(), item + 1);
    if (found != m_selectArray.end()) {
        m_selectArray.erase(found);
    } else {
        m_selectArray.push_back(item + 1);
    }
}

void ThirdCustomView::runNextBlock() {
    if (m_nextBlock) {
        m_nextBlock(m_selectArray);
    }
}
