#pragma once
// The list of goods related to one goods item (`type` 1, opened from a goods cell's overlay) or of
// the 24-hour best sellers.

#include "MMViewController.h"

#include <cstdint>

class TagListViewController : public MMViewController {
public:
    static constexpr int64_t RelatedGoods = 1;

    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }
    void setGoods_id(int64_t goodsID) { m_goodsID = goodsID; }
    int64_t goods_id() const { return m_goodsID; }

private:
    int64_t m_type = 0;
    int64_t m_goodsID = 0;
};
