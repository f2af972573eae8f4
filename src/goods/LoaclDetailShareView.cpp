/*
 * Builds a share panel from one table of items and reports the user's choice to a weakly held
 * delegate. A button's tag is its index in the table, which gives its place, picture, caption and
 * share code. The panel only asks to be closed; removing it is the delegate's part.
 */
#include "LoaclDetailShareView.h"

#include "BottomPanelPresenter.h"

#include "account/ShareTargetGrid.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace {

// Opening on a computer goes through the same delegate call as the shares and is told apart only
// by its code.
constexpr ShareTarget DetailShareItems[] = {
    {"电脑打开", "cor_share_new.png", LoaclDetailShareView::AcroScreenCode},
    share_target::Weibo,
    share_target::WeChatMoments,
    share_target::WeChatChat,
    share_target::QQFriend,
};
// Derived from the table, so an added entry gets its button and passes the range check in
// shareCode.
constexpr int64_t DetailShareItemCount = sizeof(DetailShareItems) / sizeof(DetailShareItems[0]);
constexpr int64_t FirstRowItems = 2;

} // namespace

std::shared_ptr<LoaclDetailShareView> LoaclDetailShareView::initWithFrame(const Rect& frame) {
    auto panel = std::make_shared<LoaclDetailShareView>(frame);
    // Building waits until the shared pointer exists, because the handlers take a weak reference
    // to the panel, which has no owner yet during construction.
    panel->build();
    return panel;
}

LoaclDetailShareView::LoaclDetailShareView(const Rect& frame) : View(frame) {}

int64_t LoaclDetailShareView::shareCode(int64_t tag) {
    return tag >= 0 && tag < DetailShareItemCount ? DetailShareItems[tag].shareType : 200;
}

void LoaclDetailShareView::build() {
    // Positions are computed once from these bounds, so the frame passed in must already have the
    // panel's final size.
    m_shareView = std::make_shared<View>(bounds());
    m_shareView->setBackgroundColor(Color::white());
    addSubview(m_shareView);
    for (int64_t tag = 0; tag < DetailShareItemCount; ++tag) {
        addItem(tag);
    }
    auto cancel = BottomPanelPresenter::cancelBar(bounds().width(), bounds().height());
    // The panel owns the button and the button owns its handler, so a strong reference here would
    // keep the panel alive for good.
    std::weak_ptr<LoaclDetailShareView> weak = weakSelf<LoaclDetailShareView>();
    cancel->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto panel = weak.lock()) {
            panel->cancelAction();
        }
    });
    m_shareView->addSubview(cancel);
}

void LoaclDetailShareView::addItem(int64_t tag) {
    // Computed in single precision, as the panel always placed its columns.
    double side = BottomPanelPresenter::ButtonSide;
    float g = (float(bounds().width()) - 240) / 5;
    bool firstRow = tag < FirstRowItems;
    // The second row counts its columns from 0 again. At width 320 the gap is 16, so tag 3 is in
    // column 1 with x at 32 plus the button side, and y at 120.
    int64_t column = firstRow ? tag : tag - FirstRowItems;
    double x = double(g + float(column) * (g + float(side)));
    double y = firstRow ? 20 : 120;
    auto button = Button::make(ButtonType::Custom, {x, y, side, side});
    button->setImage(bundlePicture(DetailShareItems[tag].picture));
    button->setTag(tag);
    std::weak_ptr<LoaclDetailShareView> weak = weakSelf<LoaclDetailShareView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak, tag](Control&) {
        if (auto panel = weak.lock()) {
            panel->shareTo(tag);
        }
    });
    m_shareView->addSubview(button);

    // The caption is exactly as wide as its button, so a longer text needs a wider label here.
    auto caption = std::make_shared<Label>(Rect{x, y + side + 10, side, 12});
    caption->setText(DetailShareItems[tag].caption);
    caption->setFont(Font::system(11));
    caption->setTextAlignment(TextAlignment::Center);
    caption->setTextColor(Color::fromRGB(136, 136, 136));
    caption->setBackgroundColor(Color::clear());
    m_shareView->addSubview(caption);
}

void LoaclDetailShareView::shareTo(int64_t tag) {
    if (auto delegate = m_delegate.lock()) {
        // Sharing does not ask for the panel to be closed, unlike cancelling.
        delegate->startShareWithShareChannel(shareCode(tag));
    }
}

void LoaclDetailShareView::cancelAction() {
    if (auto delegate = m_delegate.lock()) {
        delegate->dissmissShareView();
    }
}

void LoaclDetailShareView::touchesBegan(const Touches&) {
    // A touch that reaches the panel itself counts as cancelling.
    cancelAction();
}
