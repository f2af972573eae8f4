#include "ShareView.h"

#include "ArticleModel.h"
#include "BundlePicture.h"
#include "OpenOAuthManager.h"
#include "Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

struct Target {
    const char* caption;
    const char* picture;
    int64_t shareType;
};

// By button tag, left to right.
constexpr Target Targets[] = {
    {"微信朋友圈", "share_frind.png", OpenOAuthManager::WeChatMoments},
    {"新浪微博", "share_sina.png", OpenOAuthManager::Weibo},
    {"QQ好友", "share_qq.png", OpenOAuthManager::QQFriend},
    {"微信好友", "share_weixin.png", OpenOAuthManager::WeChatChat},
};
constexpr int TargetCount = 4;
constexpr double TargetsPerRow = 4;
constexpr double RowHeight = 100;
constexpr double CancelHeight = 53;

} // namespace

std::shared_ptr<ShareView> ShareView::initWithFrame(const Rect& frame) {
    auto sheet = std::make_shared<ShareView>(frame);
    sheet->build();
    return sheet;
}

ShareView::~ShareView() = default;

int64_t ShareView::shareTypeOfTag(int64_t tag) {
    return tag >= 0 && tag < TargetCount ? Targets[tag].shareType : OpenOAuthManager::WeChatMoments;
}

std::shared_ptr<kit::ui::Button> ShareView::targetButton(int64_t tag) const {
    return tag >= 0 && tag < int64_t(m_targetButtons.size()) ? m_targetButtons[size_t(tag)] : nullptr;
}

void ShareView::build() {
    m_shareView = std::make_shared<kit::ui::View>(Rect{0, 0, bounds().size.width, bounds().size.height});
    m_shareView->setBackgroundColor(Color::white());
    addSubview(m_shareView);
    buildTitle();
    buildTargets();
    buildCancelButton();
    if (Utils::getNightModeStatus()) {
        addSubview(Utils::nightModeImageViewWithFrame(bounds()));
    }
}

void ShareView::buildTitle() {
    m_titleLabel = std::make_shared<kit::ui::Label>(Rect{10, 12, bounds().size.width - 20, 16});
    m_titleLabel->setFont(kit::ui::Font::system(15));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setText("分享");
    m_shareView->addSubview(m_titleLabel);
}

void ShareView::buildTargets() {
    double gap = (bounds().size.width - TargetSide * TargetsPerRow) / 5;
    double top = m_titleLabel->frame().maxY() + 20;
    std::weak_ptr<ShareView> weak = std::static_pointer_cast<ShareView>(shared_from_this());
    for (int tag = 0; tag < TargetCount; ++tag) {
        double x = gap + (gap + TargetSide) * (tag % 4);
        double y = top + (tag / 4) * RowHeight;
        auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {x, y, TargetSide, TargetSide});
        button->setTag(tag);
        button->setImage(bundlePicture(Targets[tag].picture));
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, tag](kit::ui::Control&) {
            if (auto sheet = weak.lock()) {
                sheet->shareTo(tag);
            }
        });
        m_shareView->addSubview(button);
        m_targetButtons.push_back(button);

        auto caption = std::make_shared<kit::ui::Label>(Rect{x, button->frame().maxY() + 10, TargetSide, 12});
        caption->setFont(kit::ui::Font::system(11));
        caption->setTextAlignment(kit::ui::TextAlignment::Center);
        caption->setTextColor(Color::fromRGB(136, 136, 136));
        caption->setText(Targets[tag].caption);
        m_shareView->addSubview(caption);
    }
}

void ShareView::buildCancelButton() {
    double width = bounds().size.width;
    auto cancel = kit::ui::Button::make(kit::ui::ButtonType::Custom,
                                        {0, bounds().size.height - CancelHeight, width, CancelHeight});
    cancel->setBackgroundColor(Color::fromRGB(239, 239, 244));
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::black());
    cancel->titleLabel()->setFont(kit::ui::Font::system(23));
    cancel->setBackgroundImage(bundlePicture("personal_bg.png"), kit::ui::ControlState::Highlighted);
    std::weak_ptr<ShareView> weak = std::static_pointer_cast<ShareView>(shared_from_this());
    cancel->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto sheet = weak.lock()) {
            sheet->cancelAction();
        }
    });
    m_shareView->addSubview(cancel);
}

void ShareView::setShareTitle(const std::string& title) {
    m_shareTitle = title;
    m_titleLabel->setText(title.empty() ? "分享" : title);
}

void ShareView::shareTo(int64_t tag) {
    int64_t shareType = shareTypeOfTag(tag);
    // The delegate may let the sheet go when it closes it: what the tap does is decided first.
    auto keepAlive = shared_from_this();
    auto delegate = m_delegate.lock();
    if (delegate) {
        delegate->dissmissShareView();
    }
    switch (m_shareType) {
    case ShareArticle:
        OpenOAuthManager::sharedManager()->shareOneArticle(m_articleModel, "", shareType);
        return;
    case 0:
    case 2:
    case 3:
        if (delegate) {
            delegate->presentShareTextViewController(shareType);
        }
        return;
    default:
        return;
    }
}

void ShareView::cancelAction() {
    if (auto delegate = m_delegate.lock()) {
        delegate->dissmissShareView();
    }
}

void ShareView::touchesBegan(const kit::ui::Touches&) {
    cancelAction();
}
