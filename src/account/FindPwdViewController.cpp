#include "FindPwdViewController.h"

#include "kit/ui/Color.h"
#include "kit/ui/TextField.h"

void FindPwdViewController::setTitleString(std::string title) {
    m_titleString = std::move(title);
    setTitle(m_titleString);
}

void FindPwdViewController::viewDidLoad() {
    view()->setBackgroundColor(kit::ui::Color::fromRGB(232, 232, 232));
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    double width = view()->bounds().size.width;
    auto phone = std::make_shared<kit::ui::TextField>(kit::ui::Rect{20, 15, width - 40, 40});
    phone->setBackgroundColor(kit::ui::Color::white());
    phone->setPlaceholder("请输入手机号码");
    phone->setKeyboardType(kit::ui::KeyboardType::NumberPad);
    view()->addSubview(phone);
}
