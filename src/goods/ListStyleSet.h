#pragma once
// The three list styles every goods list shows its goods in (1 small, one column; 2 two columns;
// 3 big, one column), kept for the whole app in the setting "ListStyle": the layout and the
// collection view of a style, the style button's picture and title, and the style toggle.

#include "kit/ui/CollectionView.h"
#include "kit/ui/Image.h"

#include <cstdint>
#include <memory>
#include <string>

class ListStyleSet {
public:
    static constexpr const char* SettingKey = "ListStyle";
    static constexpr int64_t Small = 1;
    static constexpr int64_t Middle = 2;
    static constexpr int64_t Big = 3;
    static constexpr double Spacing = 5;

    // A waterfall layout: 5 points between columns and between items, two columns for style 2,
    // one for any other value.
    static std::shared_ptr<kit::ui::CollectionViewWaterfallLayout> layoutWithCellStyle(int64_t style);
    static std::shared_ptr<kit::ui::CollectionViewWaterfallLayout> layoutWithCellModel(int64_t style);

    // A collection view of the style's layout, resizing with its superview, grey 242, bouncing
    // vertically; `target` is its data source and delegate.
    template <class Target>
    static std::shared_ptr<kit::ui::CollectionView>
    collectionViewWithCellStyle(int64_t style, const std::shared_ptr<Target>& target, const kit::ui::Rect& frame) {
        return collectionViewWithCellStyle(style, std::weak_ptr<kit::ui::CollectionViewDataSource>(target),
                                           std::weak_ptr<kit::ui::CollectionViewDelegate>(target), frame);
    }
    static std::shared_ptr<kit::ui::CollectionView>
    collectionViewWithCellStyle(int64_t style, std::weak_ptr<kit::ui::CollectionViewDataSource> dataSource,
                                std::weak_ptr<kit::ui::CollectionViewDelegate> delegate, const kit::ui::Rect& frame);

    // The item width of a style in a collection view `width` wide.
    static double itemWidthWithCellStyle(int64_t style, double width);

    // "cell_style_little.png", "cell_style_middle.png", "cell_style_big.png"; none for other values.
    static kit::ui::ImagePtr styleBtnImageWithCellStyle(int64_t style);
    // "小视图", "中视图", "大视图"; empty for other values.
    static std::string styleBtnTitleWithCellStyle(int64_t style);
    // The toggle: 1 → 3, 2 → 3, 3 → 1, anything else unchanged; the result is stored in
    // "ListStyle" and written at once.
    static int64_t nextStyleFromStyle(int64_t style);

    // The stored style ("ListStyle").
    static int64_t currentStyle();

    // Lays a goods list out anew in `style` where it stands: same offset, the style's layout, the
    // goods reloaded and every visible goods cell reset to the style.
    static void relayoutList(kit::ui::CollectionView& view, int64_t style);
};
