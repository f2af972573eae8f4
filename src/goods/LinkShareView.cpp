/*
 * Fills a bottom panel with action buttons and passes what the user picks to the page through a
 * weakly held delegate. Setting the type string rebuilds the buttons, and setting the goods
 * refreshes the watch button. Both end in resetCollectState, so they may come in either order. The
 * panel never closes itself: it asks the delegate to do so.
 */
#include "LinkShareView.h"

#include "BottomPanelPresenter.h"
#include "GoodsLinkViewController.h"

#include "account/ShareTargetGrid.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/services/AppURLOpener.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace {

// The index here is the button's tag and the argument of shareCode, so reordering the entries
// moves picture, caption and code together.
constexpr ShareTarget LinkShareTargets[] = {share_target::WeChatMoments, share_target::Weibo, share_target::QQFriend,
                                            share_target::WeChatChat};

} // namespace

std::shared_ptr<LinkShareView> LinkShareView::make(const Rect& frame) {
    auto panel = std::make_shared<LinkShareView>(frame);
    // The buttons go into this view, so it must exist before setTypeString is called.
    panel->m_shareView = std::make_shared<View>(Rect{0, 0, frame.width(), PanelHeight});
    panel->m_shareView->setBackgroundColor(Color::white());
    panel->addSubview(panel->m_shareView);
    return panel;
}

int64_t LinkShareView::shareCode(int64_t tag) {
    // A tag outside the table falls back to the first target instead of reading past the array.
    if (tag < 0 || tag > 3) {
        return LinkShareTargets[0].shareType;
    }
    return LinkShareTargets[tag].shareType;
}

void LinkShareView::setTypeString(const std::string& typeString) {
    m_typeString = typeString;
    initUI();
}

void LinkShareView::setGoods(std::shared_ptr<GoodsModel> goods) {
    m_goods = std::move(goods);
    resetCollectState();
}

std::shared_ptr<Button> LinkShareView::addSlot(int slot, const std::string& picture, const std::string& caption,
                                               double captionWidth, std::function<void()> action) {
    float w = float(bounds().width());
    // Four columns of 60 leave five equal gaps. At width 320 the gap is 16 and the step 76, so
    // slot 5 falls in column 1 of the second row, at x 92 and y 125. There are only two rows, so
    // slots must stay below 8.
    float g = (w - 240) / 5;
    float l = g + 60;
    double x = g + (slot % 4) * l;
    double y = slot / 4 == 0 ? 25 : 125;
    double side = BottomPanelPresenter::ButtonSide;
    auto button = Button::make(ButtonType::Custom, {x, y, side, side});
    button->setImage(bundlePicture(picture));
    button->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    m_shareView->addSubview(button);

    // The caption shares the button's centre, and one wider than the button sticks out equally on
    // both sides.
    auto label = std::make_shared<Label>(Rect{x + (side - captionWidth) / 2, y + side + 5, captionWidth, 12});
    label->setText(caption);
    label->setFont(Font::system(11));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::fromRGB(136, 136, 136));
    label->setBackgroundColor(Color::clear());
    m_shareView->addSubview(label);
    // The watch button is recognised by its picture's name. A renamed picture must keep this
    // prefix, or resetCollectState will find no button to update.
    if (picture.rfind("share_collection", 0) == 0) {
        m_colBtn = button;
        m_colLabel = label;
    }
    return button;
}

void LinkShareView::initUI() {
    for (const auto& child : m_shareView->subviews()) {
        child->removeFromSuperview();
    }
    // Forgotten along with the old buttons, because an article panel builds no watch button and
    // resetCollectState must then do nothing.
    m_colBtn.reset();
    m_colLabel.reset();
    // The panel lives no longer than its buttons, so they may reach it directly.
    int e = m_typeString == GoodsLinkViewController::ArticleGoods ? 0 : 1;
    // Without the watch button the other slots move up by one: six buttons for an article, seven
    // otherwise.
    if (e == 1) {
        addSlot(0, "share_collection_new.png", "添加盯", BottomPanelPresenter::ButtonSide, [this] { collectGoods(); });
    }
    addSlot(e, "safari.png", "在Safari中打开", 82, [this] { openInfoInSafari(); });
    addSlot(e + 1, "cor_share_new.png", "跨屏抢购", 82, [this] { acrScreenAction(); });
    for (int i = 0; i < 4; ++i) {
        auto button = addSlot(e + 2 + i, LinkShareTargets[i].picture, LinkShareTargets[i].caption,
                              BottomPanelPresenter::ButtonSide, [this, i] { shareTo(i); });
        // The tag is the target's index in the table, not the slot, which starts at 2 or 3.
        button->setTag(i);
    }

    double w = bounds().width();
    auto cancel = BottomPanelPresenter::cancelBar(w, PanelHeight);
    cancel->addTarget(ControlEvent::TouchUpInside, [this](Control&) { cancelAction(); });
    m_shareView->addSubview(cancel);

    if (Utils::getNightModeStatus()) {
        m_shareView->addSubview(Utils::nightModeImageViewWithFrame(m_shareView->bounds()));
    }
    // The watch button was built with its unwatched look, so goods set earlier must be applied
    // again.
    resetCollectState();
}

void LinkShareView::resetCollectState() {
    if (!m_colBtn || !m_colLabel) {
        return;
    }
    // Any status other than 0 shows as watched, and a panel without goods shows as not watched.
    bool watched = m_goods && m_goods->collection_status != 0;
    m_colLabel->setText(watched ? "已添加盯" : "添加盯");
    m_colBtn->setImage(bundlePicture(watched ? "share_collection_new_h.png" : "share_collection_new.png"));
}

void LinkShareView::collectGoods() {
    auto delegate = m_delegate.lock();
    if (!delegate) {
        return;
    }
    // When this returns true the panel is closed and the watch is left unchanged.
    if (MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, WatchLoginText)) {
        delegate->dissmissShareView();
        return;
    }
    delegate->linkCollectAction();
    // Read again, since the page may have changed the shared goods item during the call.
    resetCollectState();
}

void LinkShareView::openInfoInSafari() {
    if (!m_goods) {
        return;
    }
    // Only a web link goes to the browser, whatever the server put there.
    std::string scheme = kit::asciiLower(kit::schemeOfURL(m_goods->goods_short_url));
    // The scheme was lower-cased above, so HTTPS in capitals passes too, while a link with another
    // scheme opens nothing.
    if (scheme == "http" || scheme == "https") {
        kit::AppURLOpener::shared()->openURL(m_goods->goods_short_url);
    }
}

void LinkShareView::acrScreenAction() {
    // The request to close goes out first, before the page starts the next step.
    cancelAction();
    if (auto delegate = m_delegate.lock()) {
        delegate->acroScreenAction();
    }
}

void LinkShareView::shareTo(int64_t tag) {
    // The panel does not ask to be closed here, so closing it after a share is up to the page.
    if (auto delegate = m_delegate.lock()) {
        delegate->startShareWithShareChannel(shareCode(tag));
    }
}

void LinkShareView::cancelAction() {
    if (auto delegate = m_delegate.lock()) {
        delegate->dissmissShareView();
    }
}

void LinkShareView::touchesBegan(const Touches&) {
    cancelAction();
}
