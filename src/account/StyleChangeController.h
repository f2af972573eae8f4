#pragma once
// "视图切换", pushed by the Mine page: the user picks the small one-column list style that saves
// data or the big one with large pictures; "确定" stores it in "ListStyle", tells the home page
// ("setUserConfig") and closes. Leaving by the back button changes nothing.

#include "MMViewController.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>

class StyleChangeController : public MMViewController {
public:
    static constexpr const char* Title = "视图切换";
    static constexpr const char* Question = "你是高清大图狂热党还是流量不多节省党";
    static constexpr const char* SmallCaption = "小视图(省流量)  ";
    static constexpr const char* BigCaption = "大视图(看得爽)  ";
    static constexpr const char* SetUserConfigNotification = "setUserConfig";

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void createUI();
    void setSmallSelect();
    void setBigSelect();
    // Stores the chosen style, tells the home page and pops.
    void next();

    // The style "确定" will store: the stored one until an option is tapped, then 1 or 3.
    int64_t index() const { return m_index; }

private:
    // One option's picture and caption; a tap on either calls `select`.
    void buildOption(std::shared_ptr<kit::ui::ImageView>& image, std::shared_ptr<kit::ui::Label>& label,
                     const char* picture, const char* caption, void (StyleChangeController::*select)());
    // Frames for the view's size: the question at the top, the button near the bottom and the
    // options spread between them.
    void layoutUI();
    void showSelection(bool big);

    std::shared_ptr<kit::ui::Label> m_question;
    std::shared_ptr<kit::ui::Button> m_confirm;
    std::shared_ptr<kit::ui::ImageView> m_smallImage;
    std::shared_ptr<kit::ui::ImageView> m_bigImage;
    std::shared_ptr<kit::ui::Label> m_smallLabel;
    std::shared_ptr<kit::ui::Label> m_bigLabel;
    int64_t m_index = 0;
};
