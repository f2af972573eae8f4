#pragma once
// The get-fans hub's bottom bar: two tabs (left and right) or three, each a picture over its title;
// the chosen one shows its highlighted picture and a red title. Setting the titles builds the tabs
// and chooses the left one, so the pictures are set first.

#include "BarItemSelectedDelegate.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <string>
#include <vector>

class GenFansBottomBar : public kit::ui::View {
public:
    // Button tags are the tab numbers.
    static constexpr int64_t LeftTab = 1;
    static constexpr int64_t MiddleTab = 2;
    static constexpr int64_t RightTab = 3;

    static std::shared_ptr<GenFansBottomBar> initWithFrame(const kit::ui::Rect& frame);
    explicit GenFansBottomBar(const kit::ui::Rect& frame);

    void setDelegate(std::weak_ptr<BarItemSelectedDelegate> delegate) { m_delegate = std::move(delegate); }
    void setImgArray(std::vector<std::string> names) { m_imgArray = std::move(names); }
    void setHighImgArray(std::vector<std::string> names) { m_highImgArray = std::move(names); }
    // Three titles make three tabs, any other number two; the left tab is then chosen.
    void setTitleArray(std::vector<std::string> titles);

    void btnAction(kit::ui::Control& button);

    const std::shared_ptr<kit::ui::Button>& leftBtn() const { return m_leftBtn; }
    const std::shared_ptr<kit::ui::Button>& midBtn() const { return m_midBtn; }
    const std::shared_ptr<kit::ui::Button>& rightBtn() const { return m_rightBtn; }

private:
    void createUI();
    std::shared_ptr<kit::ui::Button> makeButton(const kit::ui::Rect& frame, int64_t tag);
    void repaint(int64_t selected);
    void paint(kit::ui::Button& button, size_t entry, bool selected);

    std::shared_ptr<kit::ui::ImageView> m_topLine;
    std::shared_ptr<kit::ui::Button> m_leftBtn;
    std::shared_ptr<kit::ui::Button> m_midBtn;
    std::shared_ptr<kit::ui::Button> m_rightBtn;
    std::vector<std::string> m_titleArray;
    std::vector<std::string> m_imgArray;
    std::vector<std::string> m_highImgArray;
    std::weak_ptr<BarItemSelectedDelegate> m_delegate;
};
