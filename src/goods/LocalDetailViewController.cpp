#include "LocalDetailViewController.h"

#include "store/GoodsModel.h"

#include "kit/ui/View.h"

void LocalDetailViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::fromRGB(239, 239, 244));
    if (m_curGoods) {
        setTitle(m_curGoods->title);
    }
}

void LocalDetailViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    if (goods) {
        m_curGoods = goods;
    }
}

void LocalDetailViewController::navLeftButtonAction() {
    if (auto opener = delegate(); opener && m_curGoods) {
        opener->goodsChanged(m_curGoods);
    }
    MMViewController::navLeftButtonAction();
}
