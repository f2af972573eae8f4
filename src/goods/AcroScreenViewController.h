#pragma once
// "Open on computer": the screen that lets the user continue with a goods item on a computer.
// Opened by the goods router from the buy-link page, the in-app detail and the reminder detail.

#include "MMViewController.h"

#include <memory>

class GoodsModel;

class AcroScreenViewController : public MMViewController {
public:
    void setCurGoods(std::shared_ptr<GoodsModel> goods) { m_curGoods = std::move(goods); }
    const std::shared_ptr<GoodsModel>& curGoods() const { return m_curGoods; }

private:
    std::shared_ptr<GoodsModel> m_curGoods;
};
