#pragma once
// The last of the first-run screens of a new version: it holds the gender page, whose confirm
// takes it off the stack and uncovers the root screen.

#include "MMViewController.h"

#include "kit/ui/ScrollView.h"

#include <memory>

class ForthCustomView;

class GuideViewController : public MMViewController, public kit::ui::ScrollViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ForthCustomView>& genderView() const { return m_genderView; }

private:
    std::shared_ptr<kit::ui::ScrollView> m_scroll;
    std::shared_ptr<ForthCustomView> m_genderView;
};
