#pragma once
// The Mine page as a screen of its own, pushed by the home page's Mine button. The page is made on
// first use with the screen's bounds; the bar is hidden whenever the screen comes into view, as
// the page draws its own head with a back button.

#include "MMViewController.h"
#include "MineView.h"

#include <memory>

class MineViewController : public MMViewController {
public:
    static constexpr const char* Title = "我的";
    static std::shared_ptr<MineViewController> init() { return std::make_shared<MineViewController>(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<MineView>& mineView();

private:
    std::shared_ptr<MineView> m_mineView;
};
