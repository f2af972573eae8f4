/*
 * Shows one shop of a slot and reports a finished touch on it. createUI makes the views once,
 * setSubNotice fills them, and the touch handlers switch a faint dark layer on and off. The
 * delegate is held weakly and gets the same shared shop object that was set.
 */
#include "NoticeCellView.h"

#include "NoticeLook.h"

#include "store/NoticeModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"

using namespace kit::ui;

std::shared_ptr<NoticeCellView> NoticeCellView::initWithFrame(const Rect& frame) {
    auto line = std::make_shared<NoticeCellView>(frame);
    line->createUI();
    return line;
}

NoticeCellView::NoticeCellView(const Rect& frame) : View(frame) {}

void NoticeCellView::createUI() {
    setBackgroundColor(Color::white());
    m_shopLogo = std::make_shared<ImageView>(Rect{10, 0, Height, Height});
    addSubview(m_shopLogo);

    m_shopLabel = std::make_shared<Label>(Rect{77, 0, 180, Height});
    m_shopLabel->setFont(Font::system(15));
    m_shopLabel->setBackgroundColor(Color::clear());
    addSubview(m_shopLabel);

    m_numLabel = std::make_shared<Label>(Rect{bounds().width() - 60, 0, 60, Height});
    m_numLabel->setFont(Font::system(16));
    m_numLabel->setTextAlignment(TextAlignment::Center);
    m_numLabel->setTextColor(notice_look::grey(115));
    m_numLabel->setBackgroundColor(Color::clear());
    addSubview(m_numLabel);

    // Added last, the layer covers the logo and labels; with interaction off it lets touches
    // through to the line itself.
    m_imageView = std::make_shared<View>(bounds());
    m_imageView->setBackgroundColor(Color::clear());
    m_imageView->setUserInteractionEnabled(false);
    addSubview(m_imageView);
}

// A null shop is stored but leaves the old texts standing; lifting the finger then reports
// nothing.
void NoticeCellView::setSubNotice(const std::shared_ptr<NoticeModel>& subNotice) {
    m_subNotice = subNotice;
    if (!subNotice) {
        return;
    }
    // Hour 10 gives "10.png". It is set at once, so a reused or logo-less line shows its hour and
    // not an earlier picture.
    ImagePtr placeholder = bundlePicture(std::to_string(subNotice->hour) + ".png");
    m_shopLogo->setImage(placeholder);
    if (!subNotice->logo.empty()) {
        UIImageView_WebCache::setImageWithURL(m_shopLogo, subNotice->logo, placeholder);
    }
    const std::string& shop = subNotice->nAnnounceTitle;
    m_shopLabel->setText(shop.empty() ? subNotice->activityName : shop + subNotice->activityName);
    bool begun = notice_look::hasBegun(*subNotice);
    m_shopLabel->setTextColor(notice_look::grey(begun ? 74 : 115));
    m_numLabel->setText(std::to_string(subNotice->count));
    // A zero count is hidden only before the sale begins; a begun sale shows its 0.
    m_numLabel->setHidden(!begun && subNotice->count < 1);
}

void NoticeCellView::showTouch(bool down) {
    m_imageView->setBackgroundColor(down ? Color::black().withAlpha(0.05) : Color::clear());
}

void NoticeCellView::touchesBegan(const Touches&) {
    showTouch(true);
}

void NoticeCellView::touchesEnded(const Touches&) {
    // The darkening is cleared before the delegate runs, since the pick may open another screen.
    showTouch(false);
    if (auto delegate = m_delegate.lock(); delegate && m_subNotice) {
        delegate->didSelectNotice(m_subNotice);
    }
}

// A cancelled touch clears the darkening without picking the shop.
void NoticeCellView::touchesCancelled(const Touches&) {
    showTouch(false);
}
