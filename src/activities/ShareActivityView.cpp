/*
 * Shows a sheet of share targets with a cancel bar and reports the user's choice to a host held
 * weakly as delegate. A press arrives as a button tag, which is turned into a share type through
 * the target table. The host is then told to close the sheet and, if it still exists, to open the
 * share text screen.
 */
#include "ShareActivityView.h"

#include "OpenOAuthManager.h"
#include "ShareTargetGrid.h"

#include "goods/BottomPanelPresenter.h"

#include "kit/ui/Button.h"

using namespace kit::ui;

namespace {

// By button tag: four in the first row, two in the second.
constexpr ShareTarget ActivityShareTargets[] = {
    {"微信群", "share_weixin.png", OpenOAuthManager::WeChatChat},
    {"QQ群", "share_qq.png", OpenOAuthManager::QQFriend},
    share_target::Weibo,
    {"复制链接", "share_copy.png", ShareActivityView::CopyLink},
    share_target::WeChatMoments,
    {"Qzone", "share_qzone.png", OpenOAuthManager::QZone},
};
constexpr double FirstTargetRowY = 20;

} // namespace

// Building waits until make_shared has returned, because the handlers need weakSelf, which has no
// owner to refer to inside the constructor.
std::shared_ptr<ShareActivityView> ShareActivityView::initWithFrame(const Rect& frame) {
    auto panel = std::make_shared<ShareActivityView>(frame);
    panel->build();
    return panel;
}

// The tag is the position in the table, so reordering its entries changes what each button shares.
// Tag 0 gives WeChatChat and tag 3 CopyLink.
int64_t ShareActivityView::shareTypeOfTag(int64_t tag) {
    return share_target_grid::shareTypeOfTag(ActivityShareTargets, tag, OpenOAuthManager::WeChatMoments);
}

// The sign is checked before the cast, as -1 would become a huge index. A tag without a button
// gives null.
std::shared_ptr<Button> ShareActivityView::targetButton(int64_t tag) const {
    return tag >= 0 && tag < int64_t(m_targetButtons.size()) ? m_targetButtons[size_t(tag)] : nullptr;
}

void ShareActivityView::build() {
    m_sheet = std::make_shared<View>(Rect{0, 0, bounds().width(), bounds().height()});
    m_sheet->setBackgroundColor(Color::white());
    addSubview(m_sheet);
    buildTargets();
    buildCancelButton();
}

void ShareActivityView::buildTargets() {
    auto weak = weakSelf<ShareActivityView>();
    m_targetButtons =
        share_target_grid::addTargets(*m_sheet, ActivityShareTargets, FirstTargetRowY, [weak](int64_t tag) {
            if (auto panel = weak.lock()) {
                panel->shareActivityTo(tag);
            }
        });
}

void ShareActivityView::buildCancelButton() {
    auto cancel = BottomPanelPresenter::cancelBar(bounds().width(), bounds().height());
    auto weak = weakSelf<ShareActivityView>();
    cancel->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto panel = weak.lock()) {
            panel->cancelAction();
        }
    });
    m_sheet->addSubview(cancel);
}

void ShareActivityView::shareActivityTo(int64_t tag) {
    int64_t shareType = shareTypeOfTag(tag);
    // The host may let the sheet go as it closes it.
    auto keepAlive = sharedSelf();
    // The strong pointer ends with this block, so the second lock below can tell whether the host
    // survived closing.
    if (auto host = m_delegate.lock()) {
        host->dissmissShareView();
    }
    // Closing may have ended the host; a host that has gone gets nothing more.
    if (auto host = m_delegate.lock()) {
        host->presentShareTextViewController(shareType);
    }
}

void ShareActivityView::cancelAction() {
    if (auto host = m_delegate.lock()) {
        host->dissmissShareView();
    }
}

void ShareActivityView::touchesBegan(const Touches&) {
    cancelAction();
}
