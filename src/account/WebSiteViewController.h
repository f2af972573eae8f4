#pragma once
// One marketplace's order, trial or cart page on its own mobile web site, opened from the shops'
// list. When the page loads, a tip slides in under the navigation bar telling the user to log in
// with that marketplace's account; it goes at the first drag of the page or when the page leaves.

#include "MinePageScreen.h"

#include "kit/ui/GestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <string>

class HasNotNewGoodsView;
class RealShopModel;

class WebSiteViewController : public MinePageScreen, public kit::ui::WebViewDelegate {
public:
    static constexpr double TipDuration = 0.3;
    static constexpr double TipOriginY = 64;

    void setRealModel(std::shared_ptr<RealShopModel> realModel) { m_realModel = std::move(realModel); }
    const std::shared_ptr<RealShopModel>& realModel() const { return m_realModel; }
    // 0 orders, 1 trials, 2 cart.
    void setLinkType(int64_t linkType) { m_linkType = linkType; }
    int64_t linkType() const { return m_linkType; }

    // The record's address for the purpose.
    static std::string urlOf(const RealShopModel& shop, int64_t linkType);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // The login tip (the title is not used).
    void showTipWithTitle(const std::string& title);
    void hideTip();
    // The tip while it shows; null once it went.
    const std::shared_ptr<HasNotNewGoodsView>& tipView() const { return m_noNewGoodsView; }

private:
    void watchFirstDrag();

    std::shared_ptr<RealShopModel> m_realModel;
    int64_t m_linkType = 0;
    std::shared_ptr<HasNotNewGoodsView> m_noNewGoodsView;
    std::shared_ptr<kit::ui::PanGestureRecognizer> m_dragWatch;
    std::shared_ptr<kit::ui::GestureRecognizerDelegate> m_dragWatchDelegate;
};
