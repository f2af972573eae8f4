#pragma once
// A row of the category page: up to three channel tiles (SortOneView) side by side, square, with
// thin lines between them and under the row. A tapped tile's channel goes to the page.

#include "kit/ui/Color.h"
#include "kit/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <vector>

class ChannelModel;
class SortOneView;

class SortOntCell : public kit::ui::TableViewCell {
public:
    using Channels = std::vector<std::shared_ptr<ChannelModel>>;
    using DidSelectedSortOneChannel = std::function<void(const std::shared_ptr<ChannelModel>& channel)>;

    static constexpr const char* Identifier = "SortOntCell";
    static constexpr size_t TilesPerRow = 3;

    static std::shared_ptr<SortOntCell> make();
    SortOntCell();

    // The lines of the page: light grey by day, dark grey at night (as of now).
    static kit::ui::Color lineColor();
    // A tile's side: a third of the application frame's width.
    static double tileSide();

    // Rebuilds the row's tiles and lines for these channels (the first three).
    void setChannelArray(Channels channels);
    const Channels& channelArray() const { return m_channelArray; }
    void setDidSelectedSortOneChannel(DidSelectedSortOneChannel block) {
        m_didSelectedSortOneChannel = std::move(block);
    }
    // A tile's touch-up-inside.
    void didSelectedSortOneView(const SortOneView& tile);

    const std::vector<std::shared_ptr<SortOneView>>& tiles() const { return m_tiles; }

private:
    void build();

    Channels m_channelArray;
    DidSelectedSortOneChannel m_didSelectedSortOneChannel;
    std::vector<std::shared_ptr<SortOneView>> m_tiles;
    // The vertical lines sit on the cell itself, the row's other views in the content view.
    std::vector<std::shared_ptr<kit::ui::View>> m_verticalLines;
};
