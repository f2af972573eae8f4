#pragma once
// The older sign-in page, which a credit-task cell's alert opens through the goods router.

#include "MMViewController.h"

class AttendViewController : public MMViewController {
public:
    void viewDidLoad() override;
};
