#pragma once
// The reminder detail of one goods item: opened by a tapped sale reminder with the goods id of its
// payload, or by a goods list with the goods item itself, which it shows as it is. Leaving hands
// the goods item back to the list that opened it.

#include "RemindDetailVCDelegate.h"

#include "MMViewController.h"

#include <cstdint>
#include <memory>

class GoodsModel;

class RemindDetailViewController : public MMViewController {
public:
    void viewDidLoad() override;

    void setGoodsID(int64_t goodsID) { m_goodsID = goodsID; }
    int64_t goodsID() const { return m_goodsID; }
    // The goods item to show as it is (no detail request).
    void setCurGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& curGoods() const { return m_curGoods; }
    void setDelegate(std::weak_ptr<RemindDetailVCDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<RemindDetailVCDelegate> delegate() const { return m_delegate.lock(); }

    // Hands the goods item (when any) back to the opener, then pops the screen.
    void navLeftButtonAction() override;

private:
    int64_t m_goodsID = 0;
    std::shared_ptr<GoodsModel> m_curGoods;
    std::weak_ptr<RemindDetailVCDelegate> m_delegate;
};
