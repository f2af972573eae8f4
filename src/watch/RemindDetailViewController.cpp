/*
 * Titles the screen with its goods item and hands that item to the opener on leaving; the title
 * appears only if the item is set before the view loads.
 */
#include "RemindDetailViewController.h"

#include "store/GoodsModel.h"

void RemindDetailViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    if (m_curGoods) {
        setTitle(m_curGoods->title);
    }
}

void RemindDetailViewController::setCurGoods(std::shared_ptr<GoodsModel> goods) {
    m_curGoods = std::move(goods);
}

void RemindDetailViewController::navLeftButtonAction() {
    if (auto opener = delegate(); opener && m_curGoods) {
        opener->goodsChanged(m_curGoods);
    }
    MMViewController::navLeftButtonAction();
}
