#include "EntityExcViewController.h"

#include "AddressListViewController.h"
#include "AddressModel.h"
#include "AddressScreenParts.h"
#include "UILabel_Utils.h"

#include "kit/ui/Control.h"
#include "kit/ui/NavigationController.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

void EntityExcViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("收货地址");
    view()->setBackgroundColor(Color::fromRGB(238, 238, 238));
    addAddressInfo();
}

double EntityExcViewController::addAddressInfo() {
    double width = view()->bounds().size.width;
    auto card = std::make_shared<kit::ui::View>(Rect{0, 12, width, 0});
    card->setBackgroundColor(Color::white());
    view()->addSubview(card);
    auto heading = UILabel_Utils::defLabelWithFrame({40, 0, width, 40}, Font::system(15));
    heading->setText("收货人信息");
    card->addSubview(heading);
    double x = 40;
    double lineWidth = width - x - 15;
    m_lbName = UILabel_Utils::defLabelWithFrame({x, 40, lineWidth, 30}, Font::system(15));
    m_lbStreet = UILabel_Utils::defLabelWithFrame({x, 70, lineWidth, 40}, Font::system(13));
    m_lbTelNum = UILabel_Utils::defLabelWithFrame({x, 110, 130, 30}, Font::system(13));
    m_lbQQNum = UILabel_Utils::defLabelWithFrame({width - 140, 110, 125, 30}, Font::system(13));
    m_lbQQNum->setTextAlignment(kit::ui::TextAlignment::Right);
    for (const auto& line : {m_lbName, m_lbStreet, m_lbTelNum, m_lbQQNum}) {
        line->setTextColor(Color::black());
        card->addSubview(line);
    }
    showAddress();
    card->setFrame({0, 12, width, m_lbQQNum->frame().maxY() + 10});
    auto tapArea = std::make_shared<kit::ui::Control>(card->bounds());
    tapArea->setBackgroundColor(Color::clear());
    std::weak_ptr<EntityExcViewController> weak = weakSelf<EntityExcViewController>();
    tapArea->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->modifyAction();
        }
    });
    card->addSubview(tapArea);
    return card->frame().maxY();
}

void EntityExcViewController::showAddress() {
    const AddressModel blank;
    const AddressModel& shown = m_address ? *m_address : blank;
    m_lbName->setText("收货人：" + shown.strName);
    m_lbStreet->setText("收货地址：" + shown.strArea + shown.street);
    m_lbTelNum->setText("电话：" + shown.strTeleNum);
    m_lbQQNum->setText("QQ：" + shown.strQQNum);
}

void EntityExcViewController::modifyAction() {
    auto chooser = std::make_shared<AddressListViewController>();
    chooser->setDelegate(weakSelf<EntityExcViewController>());
    chooser->setDefAddress(m_address);
    if (auto nav = address_parts::appNav()) {
        nav->pushViewController(chooser, true);
    }
}

void EntityExcViewController::selectAddress(const std::shared_ptr<AddressModel>& address) {
    m_address = address;
    if (m_lbName) {
        showAddress();
    }
}

void EntityExcViewController::hasNotAddress(bool gone) {
    if (!gone) {
        return;
    }
    if (auto nav = address_parts::appNav()) {
        nav->popViewController(true);
    }
}
