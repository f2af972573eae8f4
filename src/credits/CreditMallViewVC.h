#pragma once
// The credit mall as a screen of its own, pushed from the Mine page: the gift list under the bar
// "积分商城", whose "赚积分" button opens the credit tasks.

#include "MMViewController.h"

#include <memory>

class CreditMallView;

class CreditMallViewVC : public MMViewController {
public:
    void viewDidLoad() override;
    // Pushes a new credit task screen.
    void gotoCreditTaskViewController();

    const std::shared_ptr<CreditMallView>& creditView() const { return m_creditView; }

private:
    std::shared_ptr<CreditMallView> m_creditView;
};
