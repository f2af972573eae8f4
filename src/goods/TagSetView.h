#pragma once
// The row of a goods item's tags under a goods cell's title: one underlined tag button per tag,
// flowing onto further lines when they do not fit the width the cell gives it. Tapping a tag hands
// it to `selectTag` (the cell opens that tag's goods feed).

#include "GoodsCellTagButton.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TagModel;

class TagSetView : public kit::ui::View {
public:
    // Under the last line of tags.
    static constexpr double BottomSpace = 18;

    TagSetView();

    // Replaces the buttons with one per tag, in order.
    void setTagArray(std::vector<std::shared_ptr<TagModel>> tags);
    const std::vector<std::shared_ptr<TagModel>>& tagArray() const { return m_tagArray; }
    const std::vector<std::shared_ptr<GoodsCellTagButton>>& tagBtnArray() const { return m_tagBtnArray; }
    // Places the buttons within `width` for a list style and sizes the row: y 0, `width` wide,
    // 18 under the last line of tags, or 0 high without tags. The owner then moves it.
    void setWidth(double width, int64_t cellMode);
    int64_t cellMode() const { return m_cellMode; }
    // Buttons made from now on take the muted look.
    void setShoWeak(bool weak) { m_shoWeak = weak; }
    bool shoWeak() const { return m_shoWeak; }
    void setSelectTag(std::function<void(const std::shared_ptr<TagModel>&)> block) { m_selectTag = std::move(block); }
    void selecTagButton(const GoodsCellTagButton& button);

    // The row's height for tags of these widths laid out within `width` in a style.
    static double heightForTagWidths(std::span<const double> widths, double width, int64_t cellMode);
    // The space left of the first tag of each line in a style.
    static double marginForStyle(int64_t cellMode);

private:
    std::vector<std::shared_ptr<TagModel>> m_tagArray;
    std::vector<std::shared_ptr<GoodsCellTagButton>> m_tagBtnArray;
    std::function<void(const std::shared_ptr<TagModel>&)> m_selectTag;
    int64_t m_cellMode = 0;
    bool m_shoWeak = false;
};
