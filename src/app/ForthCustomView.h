#pragma once
// The gender page: the woman and the man to choose from and "确定", which stores the choice in
// "IndexGender". On the first-run guide (mode 2) it then uncovers the screen below; in the
// gender setting of the account screens (mode 1) it hands the choice to its finish block first.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>

class ForthCustomView : public kit::ui::View {
public:
    static constexpr uint64_t NoGender = 0;
    static constexpr uint64_t Man = 1;
    static constexpr uint64_t Woman = 2;
    static constexpr int64_t SettingMode = 1;
    static constexpr int64_t GuideMode = 2;
    static constexpr const char* GenderSetting = "IndexGender";
    // Posted with the chosen gender (an integer) once it is stored.
    static constexpr const char* SelectGenderNotification = "selectIndexGender";

    static std::shared_ptr<ForthCustomView> initWithFrame(const kit::ui::Rect& frame);
    explicit ForthCustomView(const kit::ui::Rect& frame);

    // Sets the mode and adds the confirm button; once, before the view shows.
    void setControllerType(int64_t controllerType);
    void setFinishBlock(std::function<void(uint64_t)> finishBlock) { m_finishBlock = std::move(finishBlock); }

    void setGirlSelect();
    void setBoySelect();
    void setAllSelect();
    // The confirm button's action.
    void next();

    uint64_t genderSelect() const { return m_genderSelect; }
    int64_t controllerType() const { return m_controllerType; }
    const std::shared_ptr<kit::ui::Button>& nextButton() const { return m_nextButton; }
    const std::shared_ptr<kit::ui::ImageView>& girlImage() const { return m_girlImage; }
    const std::shared_ptr<kit::ui::ImageView>& boyImage() const { return m_boyImage; }
    const std::shared_ptr<kit::ui::ImageView>& girlCheck() const { return m_girl.check; }
    const std::shared_ptr<kit::ui::ImageView>& boyCheck() const { return m_boy.check; }

private:
    struct Choice {
        std::shared_ptr<kit::ui::ImageView> image;
        std::shared_ptr<kit::ui::Label> label;
        std::shared_ptr<kit::ui::ImageView> check;
    };

    void build();
    Choice buildChoice(const char* text, double imageY, double x, void (ForthCustomView::*select)());
    void showChoice(const Choice& choice, const char* picture, bool selected);

    uint64_t m_genderSelect = NoGender;
    int64_t m_controllerType = 0;
    std::function<void(uint64_t)> m_finishBlock;
    std::shared_ptr<kit::ui::Button> m_nextButton;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::ImageView> m_girlImage;
    std::shared_ptr<kit::ui::ImageView> m_boyImage;
    Choice m_girl;
    Choice m_boy;
};
