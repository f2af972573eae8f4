#pragma once
// The category screen titled "分类", which the home page's category button pushes: the category
// page (SortView) over the whole view.

#include "app/MMViewController.h"

#include <memory>

class SortView;

class SortViewController : public MMViewController {
public:
    static constexpr const char* Title = "分类";
    static std::shared_ptr<SortViewController> init() { return std::make_shared<SortViewController>(); }
    void viewDidLoad() override;

    const std::shared_ptr<SortView>& sortView() const { return m_sortView; }

private:
    std::shared_ptr<SortView> m_sortView;
};
