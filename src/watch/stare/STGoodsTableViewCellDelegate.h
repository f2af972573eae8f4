#pragma once
// What the goods row of the watched-goods screen asks of the screen: unwatch the row's goods item,
// and show or hide its curve row after the row toggled it.

class STGoodsTableViewCell;

class STGoodsTableViewCellDelegate {
public:
    virtual ~STGoodsTableViewCellDelegate() = default;
    virtual void removeStare(STGoodsTableViewCell& cell) = 0;
    // The row's goods item has just changed `isShowCurve`.
    virtual void showPriceCurve(STGoodsTableViewCell& cell) = 0;
};
