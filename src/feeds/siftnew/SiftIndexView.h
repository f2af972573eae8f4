#pragma once
// The index bar at the bottom of the footprint sift screen: four stops ("搜索", "足迹", "商城",
// "分类") on a track, with a marker on the current one. A tapped stop moves the marker and tells
// the owner through `indexBlock`; the owner moves the marker with setIndex() while the user scrolls.

#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

class SiftIndexView : public kit::ui::View {
public:
    static constexpr int StopCount = 4;

    using IndexBlock = std::function<void(int64_t index)>;

    static std::shared_ptr<SiftIndexView> initWithFrame(const kit::ui::Rect& frame);
    explicit SiftIndexView(const kit::ui::Rect& frame) : View(frame) {}

    void setIndexBlock(IndexBlock block) { m_indexBlock = std::move(block); }
    // A stop's button: the marker moves there (unless it is there) and the owner hears the stop.
    void selectSiftIndex(kit::ui::Button& button);
    // Moves the marker to stop `index` without telling the owner.
    void setIndex(int64_t index);
    // The stop the marker is on.
    int64_t currentIndex() const { return m_current; }

    const std::shared_ptr<kit::ui::ImageView>& indexImage() const { return m_indexImage; }
    const std::vector<double>& xArray() const { return m_xArray; }
    const std::vector<std::shared_ptr<kit::ui::Label>>& lbArray() const { return m_lbArray; }
    const std::vector<std::shared_ptr<kit::ui::Button>>& stopButtons() const { return m_buttons; }

private:
    void build();
    // The marker to stop `index` and that stop's label in red, over 0.2 s.
    void moveTo(int64_t index);
    void styleLabels(int64_t current);

    std::shared_ptr<kit::ui::ImageView> m_indexImage;
    std::vector<double> m_xArray;
    std::vector<std::shared_ptr<kit::ui::Label>> m_lbArray;
    std::vector<std::shared_ptr<kit::ui::Button>> m_buttons;
    int64_t m_current = 0;
    IndexBlock m_indexBlock;
};
