/*
 * Assembles a header of fixed height in one call, with its texts chosen once from the login state;
 * a change of login or credits therefore needs new label texts or a new header. Tap areas are
 * added afterwards and lie over everything placed before them.
 */
#include "CreditHeaderView.h"

#include "BundlePicture.h"
#include "CreditColors.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"

#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

std::shared_ptr<CreditHeaderView> CreditHeaderView::make(double width, bool isLogin, int64_t allScore,
                                                         int64_t todayGet) {
    auto header = std::make_shared<CreditHeaderView>(Rect{0, 0, width, Height});
    header->setBackgroundColor(Color::white());
    header->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    header->m_icon = std::make_shared<kit::ui::ImageView>(Rect{10, 14, 55, 55});
    header->m_icon->setImage(bundlePicture("credit_head.png"));
    header->addSubview(header->m_icon);
    header->m_creditLabel = UILabel_Utils::defLabelWithFrame({75, 15, 150, 25}, Font::boldSystem(16));
    header->m_creditLabel->setTextColor(credit_colors::brandRed());
    header->m_titleLabel = UILabel_Utils::defLabelWithFrame({75, 40, 240, 36}, Font::system(13));
    header->addSubview(header->m_creditLabel);
    header->addSubview(header->m_titleLabel);
    // Logged out, both numbers are ignored, so callers may pass any value for them.
    if (isLogin) {
        header->m_creditLabel->setText(std::to_string(allScore) + "分");
        header->m_titleLabel->setText("今日已获得" + std::to_string(todayGet) + "积分");
    } else {
        header->m_creditLabel->setText("未登录");
        header->m_titleLabel->setText("登录后才可以做任务，领积分哦");
        // Without the picture the arrow is left out and the rest of the header stays the same.
        if (kit::ui::ImagePtr arrow = bundlePicture("gray_arrpo.png")) {
            auto arrowView = std::make_shared<kit::ui::ImageView>(arrow);
            arrowView->setBackgroundColor(Color::clear());
            // Keeps the arrow's right edge 15 points from the border: in a 320 wide header an
            // arrow 10 wide is centred at 300 and ends at 305.
            arrowView->setCenter({width - arrowView->bounds().size.width / 2 - 15, 43});
            header->addSubview(arrowView);
        }
    }
    // Its y of 83.5 keeps the half-point line inside the header's 84 points.
    header->m_bottomLine = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, Height - 0.5, width, 0.5});
    header->addSubview(header->m_bottomLine);
    return header;
}

void CreditHeaderView::addTapArea(double width, std::function<void()> action) {
    auto tapArea = std::make_shared<kit::ui::Control>(Rect{0, 0, width, Height});
    // The action must not be empty: calling an empty std::function throws at the tap. An action
    // that holds this header strongly would keep it alive, as the header owns the control.
    tapArea->addTarget(kit::ui::ControlEvent::TouchUpInside,
                       [action = std::move(action)](kit::ui::Control&) { action(); });
    addSubview(tapArea);
}
