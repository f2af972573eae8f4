#pragma once
// The Mine page as a screen of its own, opened from the home page's Mine button.

#include "app/MMViewController.h"

#include <memory>

class MineViewController : public MMViewController {
public:
    static constexpr const char* Title = "我的";
    static std::shared_ptr<MineViewController> init() { return std::make_shared<MineViewController>(); }
    void viewDidLoad() override;
};
