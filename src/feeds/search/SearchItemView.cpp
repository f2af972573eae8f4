/*
 * Draws a hot-search item as a square picture with a name and a search count below it, and turns a
 * tap into a recorded search. setSearchDic stores the item and fills the views from it; tapAction
 * later reads the stored item again to build the history entry. initWithFrame is the way to make a
 * working tile, since the constructor alone creates no subviews.
 */
#include "SearchItemView.h"

#include "SearchOpening.h"

#include "store/SearchHistory.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/UILabel_Utils.h"

#include "kit/ui/GestureRecognizer.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

std::shared_ptr<Label> tileLabel(const Rect& frame, double size, const Color& color) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(size));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(color);
    label->setNumberOfLines(1);
    return label;
}

} // namespace

std::shared_ptr<SearchItemView> SearchItemView::initWithFrame(const Rect& frame) {
    auto tile = std::make_shared<SearchItemView>(frame);
    // Runs once a shared_ptr owns the tile, because build takes a weak reference to it for the tap
    // handler.
    tile->build();
    return tile;
}

SearchItemView::SearchItemView(const Rect& frame) : View(frame) {}

void SearchItemView::build() {
    double w = bounds().width();
    setBackgroundColor(Color::white());
    setBorderWidth(0.5);
    setBorderColor(Color::fromRGB(232, 232, 232));

    // Everything is placed from the width: with w = 100 the picture ends at 100, the name spans
    // 109 to 124 and the count 127 to 142, so the frame needs a height of at least w + 42.
    m_goodsImage = std::make_shared<ImageView>(Rect{0, 0, w, w});
    m_goodsImage->setContentMode(ContentMode::ScaleAspectFill);
    m_goodsImage->setClipsToBounds(true);
    addSubview(m_goodsImage);

    m_imageLine = std::make_shared<Label>(Rect{0, w, w, 0.5});
    m_imageLine->setBackgroundColor(Color::fromRGB(228, 228, 228));
    addSubview(m_imageLine);

    m_titleLabel = tileLabel({0, w + 9, w, 15}, 12, Color::fromRGB(52, 52, 52));
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    addSubview(m_titleLabel);
    m_countLabel = tileLabel({0, m_titleLabel->frame().maxY() + 3, w, 15}, 10, Color::fromRGB(153, 153, 153));
    addSubview(m_countLabel);

    std::weak_ptr<SearchItemView> weak = weakSelf<SearchItemView>();
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto tile = weak.lock()) {
            tile->tapAction();
        }
    }));
}

std::string SearchItemView::countText(int64_t nums) {
    if (nums < 10000) {
        return "搜索" + std::to_string(nums) + "次";
    }
    // Integer division cuts instead of rounding: 12345 gives 1 and 2345 / 1000 = 2, shown as 1.2,
    // and 19999 is shown as 1.9.
    return "搜索" + std::to_string(nums / 10000) + "." + std::to_string(nums % 10000 / 1000) + "万次";
}

void SearchItemView::setSearchDic(kit::Value item) {
    m_searchDic = std::move(item);
    m_imageLoad = UIImageView_WebCache::setImageWithURL(m_goodsImage, kit::readText(m_searchDic, "image_url"), nullptr);
    m_titleLabel->setText(kit::readText(m_searchDic, "name"));
    m_countLabel->setText(countText(kit::readInteger(m_searchDic, "nums")));
}

void SearchItemView::tapAction() {
    // Made bare, as the tile always made it: no texts beyond its name, kind "search text".
    auto entry = std::make_shared<FootprintsModel>();
    entry->fpID = kit::readInteger(m_searchDic, "id");
    entry->fpName = kit::readText(m_searchDic, "name");
    entry->fpCat = FootprintsModel::KindSearchText;
    // Recorded before the results open, so the history already holds the entry by then.
    recordAction(entry);
    search_opening::openResults(entry);
}

void SearchItemView::recordAction(const std::shared_ptr<FootprintsModel>& entry) {
    if (entry) {
        SearchHistory::recordChosenEntry(entry);
    }
    // Posted even without an entry, so a null argument still makes the listeners refresh.
    SearchHistory::postChange();
}
