#pragma once
// "性别选择", opened from the Mine page's gender button: the gender page in its setting mode. Its
// select block runs whenever the screen closes, by "确定" or by the back button, so the opener can
// show the stored choice.

#include "ForthCustomView.h"
#include "MMViewController.h"

#include <functional>
#include <memory>

class GenderSelectController : public MMViewController {
public:
    static constexpr const char* Title = "性别选择";

    void setSelectBlock(std::function<void()> selectBlock) { m_selectBlock = std::move(selectBlock); }

    void viewDidLoad() override;
    // Pops, then runs the select block.
    void navLeftButtonAction() override;

    const std::shared_ptr<ForthCustomView>& genderView() const { return m_genderView; }

private:
    void selected();

    std::shared_ptr<ForthCustomView> m_genderView;
    std::function<void()> m_selectBlock;
};
