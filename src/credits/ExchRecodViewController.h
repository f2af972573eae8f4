#pragma once
// The user's exchange records, opened by the credit task screen's right bar button. So far the
// titled page.

#include "MMViewController.h"

class ExchRecodViewController : public MMViewController {
public:
    void viewDidLoad() override;
};
