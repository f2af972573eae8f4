#pragma once
// The in-app goods detail: a goods item shown inside the app when its buy-link page is not the
// right first stop (the sale has ended, or the shop has no mobile page). A new one is made for
// every opening; leaving it hands the goods item back to the opener.

#include "GoodsLinkDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMViewController.h"

#include <memory>
#include <string>

class GoodsModel;

class LocalDetailViewController : public MMViewController, public GoodsLinkDelegate {
public:
    void viewDidLoad() override;

    void setCurGoods(std::shared_ptr<GoodsModel> goods) { m_curGoods = std::move(goods); }
    const std::shared_ptr<GoodsModel>& curGoods() const { return m_curGoods; }
    void setDelegate(std::weak_ptr<LocalDetailVCDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<LocalDetailVCDelegate> delegate() const { return m_delegate.lock(); }
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }

    // The buy-link page opened from here closed: its goods item is the one shown now.
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    // Hands the goods item back to the opener, then pops the screen.
    void navLeftButtonAction() override;

private:
    std::shared_ptr<GoodsModel> m_curGoods;
    std::weak_ptr<LocalDetailVCDelegate> m_delegate;
    std::string m_pvID;
};
