/*
 * Fills a reusable table row: setChannelArray() throws away the row's old views and builds new
 * tiles and lines. A tap goes from the tile's handler through didSelectedSortOneView() to the
 * block set by the page. SortView takes its row height from tileSide() too, which keeps the tiles
 * square and the bottom line at the row's edge.
 */
#include "SortOntCell.h"

#include "SortOneView.h"

#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<SortOntCell> SortOntCell::make() {
    auto cell = std::make_shared<SortOntCell>();
    cell->build();
    return cell;
}

SortOntCell::SortOntCell() : TableViewCell(TableViewCellStyle::Default, Identifier) {}

void SortOntCell::build() {
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

Color SortOntCell::lineColor() {
    return Utils::getNightModeStatus() ? Color::fromRGB(60, 60, 60) : Color::fromRGB(224, 224, 224);
}

double SortOntCell::tileSide() {
    return Screen::current().applicationFrame().width() / 3;
}

void SortOntCell::setChannelArray(Channels channels) {
    m_channelArray = std::move(channels);
    // Loops over a copy, because each removal changes the content view's own list.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(contentView()->subviews())) {
        subview->removeFromSuperview();
    }
    // The loop above misses these lines, as they are children of the cell; left in place, they
    // would grow by two with each reuse.
    for (const auto& line : m_verticalLines) {
        line->removeFromSuperview();
    }
    m_verticalLines.clear();
    m_tiles.clear();

    double side = tileSide();
    Color color = lineColor();
    // The cell owns its tiles and they own their handlers, so a strong pointer here would keep the
    // cell alive for good.
    std::weak_ptr<SortOntCell> weak = weakSelf<SortOntCell>();
    for (size_t i = 0; i < TilesPerRow; ++i) {
        // At a width of 375 the side is 125, so tiles start at 0, 125 and 250.
        if (i < m_channelArray.size()) {
            auto tile = SortOneView::initWithFrame({side * double(i), 0, side, side});
            tile->setChannel(m_channelArray[i]);
            tile->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
                if (auto cell = weak.lock()) {
                    cell->didSelectedSortOneView(static_cast<const SortOneView&>(sender));
                }
            });
            contentView()->addSubview(tile);
            m_tiles.push_back(tile);
        }
        if (i + 1 < TilesPerRow) {
            // Both lines also in a short last row, so its empty places keep the grid.
            auto line = std::make_shared<View>(Rect{side * double(i + 1), 0, 0.5, side});
            line->setBackgroundColor(color);
            addSubview(line);
            m_verticalLines.push_back(line);
        }
    }
    auto bottom = std::make_shared<View>(Rect{0, side - 0.5, Screen::current().applicationFrame().width(), 0.5});
    bottom->setBackgroundColor(color);
    contentView()->addSubview(bottom);
}

void SortOntCell::didSelectedSortOneView(const SortOneView& tile) {
    // Calling an empty std::function would throw, so a row without a block ignores taps.
    if (m_didSelectedSortOneChannel && tile.channel()) {
        m_didSelectedSortOneChannel(tile.channel());
    }
}
