/*
 * Builds a bottom sheet with a title, a row of share targets and a cancel button, and turns taps
 * into calls on its delegate or the share manager. A target's tag links the button, its position
 * and its share type, all taken from one table. The sheet never removes itself: each way of
 * closing goes through the delegate, which is held weakly so that the owner and the sheet don't
 * keep each other alive.
 */
#include "ShareView.h"

#include "ArticleModel.h"
#include "BundlePicture.h"
#include "OpenOAuthManager.h"
#include "ShareTargetGrid.h"
#include "Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

// By button tag, left to right.
constexpr ShareTarget SheetTargets[] = {share_target::WeChatMoments, share_target::Weibo, share_target::QQFriend,
                                        share_target::WeChatChat};
constexpr double CancelHeight = 53;

} // namespace

// Building is separate from construction because the button handlers need shared_from_this, which
// works only once a shared_ptr owns the sheet. A sheet made through the constructor alone has no
// subviews.
std::shared_ptr<ShareView> ShareView::initWithFrame(const Rect& frame) {
    auto sheet = std::make_shared<ShareView>(frame);
    sheet->build();
    return sheet;
}

ShareView::~ShareView() = default;

int64_t ShareView::shareTypeOfTag(int64_t tag) {
    // The table's order defines the tags, so reordering SheetTargets changes both the layout and
    // what each tag means.
    return share_target_grid::shareTypeOfTag(SheetTargets, tag, OpenOAuthManager::WeChatMoments);
}

std::shared_ptr<kit::ui::Button> ShareView::targetButton(int64_t tag) const {
    // An unknown tag gives null, unlike shareTypeOfTag, which falls back to a default type.
    return tag >= 0 && tag < int64_t(m_targetButtons.size()) ? m_targetButtons[size_t(tag)] : nullptr;
}

void ShareView::build() {
    m_shareView = std::make_shared<kit::ui::View>(Rect{0, 0, bounds().size.width, bounds().size.height});
    m_shareView->setBackgroundColor(Color::white());
    addSubview(m_shareView);
    // The title has to exist first, as the targets are placed from its lower edge: 12 + 16 + 20
    // puts the first row at 48.
    buildTitle();
    buildTargets();
    buildCancelButton();
    if (Utils::getNightModeStatus()) {
        // The overlay goes on the sheet itself, after m_shareView, and so covers the finished
        // content.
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
    // The sheet owns these buttons through its view tree; a weak reference in their handler avoids
    // a cycle.
    std::weak_ptr<ShareView> weak = std::static_pointer_cast<ShareView>(shared_from_this());
    m_targetButtons = share_target_grid::addTargets(*m_shareView, SheetTargets, m_titleLabel->frame().maxY() + 20,
                                                    [weak](int64_t tag) {
                                                        if (auto sheet = weak.lock()) {
                                                            sheet->shareTo(tag);
                                                        }
                                                    });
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
    // Only the label gets the default text; shareTitle() still returns the empty string that was
    // set.
    m_titleLabel->setText(title.empty() ? "分享" : title);
}

void ShareView::shareTo(int64_t tag) {
    int64_t shareType = shareTypeOfTag(tag);
    // The delegate may let the sheet go when it closes it: what the tap does is decided first.
    auto keepAlive = shared_from_this();
    // The delegate is locked once and held, so the same object that closes the sheet can still be
    // asked to present the share afterwards.
    auto delegate = m_delegate.lock();
    if (delegate) {
        delegate->dissmissShareView();
    }
    // The sheet is already dismissed at this point, and its members are still readable thanks to
    // keepAlive. Sharing an article works without a delegate; types 0, 2 and 3 need one, and any
    // other type just closes the sheet.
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
