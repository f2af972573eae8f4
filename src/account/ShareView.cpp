#include "ShareView.h"

#include "OpenOAuthManager.h"

#include "kit/ui/Label.h"

using kit::ui::Color;
using kit::ui::Rect;

std::shared_ptr<ShareView> ShareView::initWithFrame(const Rect& frame) {
    auto sheet = std::make_shared<ShareView>(frame);
    sheet->build();
    return sheet;
}

void ShareView::build() {
    setBackgroundColor(Color::fromRGB(244, 244, 244));
    double width = bounds().size.width;
    double height = bounds().size.height;
    // A touch beside the buttons closes the sheet: the whole sheet lies under them as one button.
    addSubview(makeButton(bounds(), "", [](ShareView& sheet) { sheet.cancel(); }));

    auto title = std::make_shared<kit::ui::Label>(Rect{0, 15, width, 20});
    title->setText("分享");
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setFont(kit::ui::Font::system(16));
    addSubview(title);

    double cell = width / 4;
    addServiceButton({0, 60, cell, 80}, "微信好友", OpenOAuthManager::WeChatChat);
    addServiceButton({cell, 60, cell, 80}, "QQ好友", OpenOAuthManager::QQFriend);
    addServiceButton({cell * 2, 60, cell, 80}, "新浪微博", OpenOAuthManager::Weibo);
    addServiceButton({cell * 3, 60, cell, 80}, "微信朋友圈", OpenOAuthManager::WeChatMoments);

    auto cancelButton = makeButton({20, height - 64, width - 40, 44}, "取消", [](ShareView& sheet) { sheet.cancel(); });
    cancelButton->setBackgroundColor(Color::white());
    addSubview(cancelButton);
}

void ShareView::addServiceButton(const Rect& frame, const std::string& title, int64_t serviceType) {
    addSubview(makeButton(frame, title, [serviceType](ShareView& sheet) { sheet.serviceTapped(serviceType); }));
}

std::shared_ptr<kit::ui::Button> ShareView::makeButton(const Rect& frame, const std::string& title,
                                                       std::function<void(ShareView&)> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::fromRGB(51, 51, 51));
    std::weak_ptr<ShareView> weak = std::static_pointer_cast<ShareView>(shared_from_this());
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, action](kit::ui::Control&) {
        if (auto sheet = weak.lock()) {
            action(*sheet);
        }
    });
    return button;
}

void ShareView::serviceTapped(int64_t serviceType) {
    auto delegate = m_delegate.lock();
    if (!delegate) {
        return;
    }
    delegate->dissmissShareView();
    if (m_shareType != 1) {
        delegate->presentShareTextViewController(serviceType);
    }
}

void ShareView::cancel() {
    if (auto delegate = m_delegate.lock()) {
        delegate->dissmissShareView();
    }
}
