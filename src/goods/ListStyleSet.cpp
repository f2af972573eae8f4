/*
 * Turns a list style number into a layout, an item width and a button face, and keeps the chosen
 * number in the app settings. The toggle only stores and returns the next style. To show it, the
 * caller passes the result to relayoutList for the list on screen.
 */
#include "ListStyleSet.h"

#include "BundlePicture.h"
#include "GoodsCell.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

using namespace kit::ui;

std::shared_ptr<CollectionViewWaterfallLayout> ListStyleSet::layoutWithCellStyle(int64_t style) {
    auto layout = std::make_shared<CollectionViewWaterfallLayout>();
    layout->columnCount = style == Middle ? 2 : 1;
    layout->columnSpacing = Spacing;
    layout->interitemSpacing = Spacing;
    layout->sectionInset = {0, 0, 0, 0};
    return layout;
}

// Gives the same layout as layoutWithCellStyle, so a change there reaches callers of both.
std::shared_ptr<CollectionViewWaterfallLayout> ListStyleSet::layoutWithCellModel(int64_t style) {
    return layoutWithCellStyle(style);
}

std::shared_ptr<CollectionView>
ListStyleSet::collectionViewWithCellStyle(int64_t style, std::weak_ptr<CollectionViewDataSource> dataSource,
                                          std::weak_ptr<CollectionViewDelegate> delegate, const Rect& frame) {
    auto view = std::make_shared<CollectionView>(frame, layoutWithCellStyle(style));
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view->setDataSource(std::move(dataSource));
    view->setDelegate(std::move(delegate));
    view->setBackgroundColor(Color::fromRGB(242, 242, 242));
    view->setAlwaysBounceVertical(true);
    return view;
}

double ListStyleSet::itemWidthWithCellStyle(int64_t style, double width) {
    // At width 320 an item is 159.5 wide in two columns and 320 in the other styles.
    return style == Middle ? width * 0.5 - 0.5 : width;
}

ImagePtr ListStyleSet::styleBtnImageWithCellStyle(int64_t style) {
    switch (style) {
    case Small:
        return bundlePicture("cell_style_little.png");
    case Middle:
        return bundlePicture("cell_style_middle.png");
    case Big:
        return bundlePicture("cell_style_big.png");
    default:
        // Callers must be ready for null when the style lies outside 1 to 3.
        return nullptr;
    }
}

std::string ListStyleSet::styleBtnTitleWithCellStyle(int64_t style) {
    switch (style) {
    case Small:
        return "小视图";
    case Middle:
        return "中视图";
    case Big:
        return "大视图";
    default:
        return {};
    }
}

int64_t ListStyleSet::nextStyleFromStyle(int64_t style) {
    // Small and big alternate; the middle style is reached only from the first-run style page.
    int64_t next = style;
    // A value such as 0 matches neither branch and is stored again as it is, so toggling never
    // leads out of it.
    if (style == Small || style == Middle) {
        next = Big;
    } else if (style == Big) {
        next = Small;
    }
    auto& settings = kit::AppContext::current().settings();
    settings.setInteger(SettingKey, next);
    settings.synchronize();
    return next;
}

int64_t ListStyleSet::currentStyle() {
    // The number is returned unchecked. One outside 1 to 3 still gives a single full-width column,
    // but no button picture or title.
    return kit::AppContext::current().settings().integerForKey(SettingKey);
}

void ListStyleSet::relayoutList(CollectionView& view, int64_t style) {
    view.setContentOffset(view.contentOffset());
    // The layout is replaced before the reload, so that the reloaded goods are arranged in the new
    // columns.
    view.setCollectionViewLayout(layoutWithCellStyle(style), false);
    view.reloadData();
    for (const auto& cell : view.visibleCells()) {
        // Cells of other kinds fail the cast and are left alone. Goods cells not visible now must
        // get the style when they are next shown.
        if (auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell)) {
            goodsCell->resetWithMode(style, false);
        }
    }
}
