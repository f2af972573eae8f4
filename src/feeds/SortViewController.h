#pragma once
// The category page, opened from the home page's category button.

#include "app/MMViewController.h"

#include <memory>

class SortViewController : public MMViewController {
public:
    static constexpr const char* Title = "分类";
    static std::shared_ptr<SortViewController> init() { return std::make_shared<SortViewController>(); }
    void viewDidLoad() override;
};
