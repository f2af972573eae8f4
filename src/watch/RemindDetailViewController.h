#pragma once
// The reminder detail of one goods item, opened by a tapped sale reminder with the goods id of
// its payload.

#include "MMViewController.h"

#include <cstdint>

class RemindDetailViewController : public MMViewController {
public:
    void setGoodsID(int64_t goodsID) { m_goodsID = goodsID; }
    int64_t goodsID() const { return m_goodsID; }

private:
    int64_t m_goodsID = 0;
};
