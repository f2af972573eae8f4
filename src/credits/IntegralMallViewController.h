#pragma once
// The older gift mall screen "积分商城", opened from the older credit view: the gift list (cached,
// then the server's, pulled down to refresh) under a bar whose right button opens the exchange
// records. An exchange on a gift page is told to the opener, and coming back to the screen shows
// the lowered count at once.

#include "IntegralMallDelegate.h"
#include "MMViewController.h"

#include <memory>

class CreditMallView;
class GiftModel;

class IntegralMallViewController : public MMViewController {
public:
    void setDelegate(std::weak_ptr<IntegralMallDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A gift page reported an exchange: the rows show it, the opener hears of it, and the list is
    // asked for again (by the list itself).
    void excSuccess(const std::shared_ptr<GiftModel>& gift);
    // Pushes the exchange records.
    void navRightButtonAction();

    const std::shared_ptr<CreditMallView>& mallView() const { return m_mallView; }

private:
    void buildNavigationButtons();

    std::weak_ptr<IntegralMallDelegate> m_delegate;
    std::shared_ptr<CreditMallView> m_mallView;
};
