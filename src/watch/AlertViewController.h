#pragma once
// The reminder list screen: the sale-start reminders the user set. A tapped sale reminder opens
// it under the reminder detail of its goods.

#include "MMViewController.h"

class AlertViewController : public MMViewController {
public:
    void viewDidLoad() override;
};
