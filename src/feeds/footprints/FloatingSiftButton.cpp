/*
 * Places a button near the host's lower right corner, fades a sorting pop-up in and out beside it,
 * and turns a choice into a goods feed. build() has to come before toggle(), which needs the host
 * and the button. A tap only runs the owner's callback, so the owner decides when to call
 * toggle(). The pop-up is made on the first toggle() and then kept; until then the hiding methods
 * have nothing to do.
 */
#include "FloatingSiftButton.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/sift/SiftView.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"

using namespace kit::ui;

namespace {

// The pop-up remembers its choice per kind of page: these are the lists' pages.
constexpr int64_t ListPage = 2;

} // namespace

void FloatingSiftButton::build(const std::shared_ptr<View>& host, std::function<void()> tapped, Choose choose) {
    m_host = host;
    m_choose = std::move(choose);
    ImagePtr image = bundlePicture("sift_default.png");
    Size size = image ? image->size() : Size{44, 44};
    Rect bounds = host->bounds();
    // In a 375 by 667 host, the fallback size of 44 puts the button at x 321 and y 523.
    m_siftBtn = Button::make(ButtonType::Custom, {bounds.width() - size.width - 10, bounds.height() - size.height - 100,
                                                  size.width, size.height});
    UIButton_Utils::setNormalImage(*m_siftBtn, image);
    m_siftBtn->addTarget(ControlEvent::TouchUpInside, [tapped = std::move(tapped)](Control&) { tapped(); });
    host->addSubview(m_siftBtn);
}

void FloatingSiftButton::toggle() {
    auto host = m_host.lock();
    if (!host) {
        return;
    }
    if (!m_siftView) {
        m_siftView = SiftView::init();
        m_siftView->setIndexPage(ListPage);
        Size size = m_siftView->bounds().size;
        // The pop-up's bottom edge lands 10 points below the button's centre; the overlap is why
        // it is inserted below the button.
        m_siftView->setFrame({host->bounds().width() - 11 - size.width, m_siftBtn->center().y - size.height + 10,
                              size.width, size.height});
        // A copy, so the pop-up's block does not depend on this object's lifetime.
        Choose choose = m_choose;
        m_siftView->setSortingBlock([choose](int64_t value) {
            if (choose) {
                choose(value);
            }
        });
        host->insertSubviewBelow(m_siftView, m_siftBtn);
        // Starts hidden, so the fade() call below reads isHidden() as true and the first toggle
        // shows it.
        m_siftView->setHidden(true);
        m_siftView->setAlpha(0);
    }
    fade(m_siftView->isHidden());
}

bool FloatingSiftButton::hideIfShown() {
    // True means nothing was showing; false means this call had to start a fade out.
    if (!m_siftView || m_siftView->isHidden()) {
        return true;
    }
    fade(false);
    return false;
}

void FloatingSiftButton::hideNow() {
    if (m_siftView) {
        m_siftView->setAlpha(0);
        m_siftView->setHidden(true);
    }
}

void FloatingSiftButton::fadeOut() {
    if (m_siftView) {
        fade(false);
    }
}

void FloatingSiftButton::fade(bool show) {
    SiftView::fade(m_siftView, show);
}

std::shared_ptr<SiftFeedListViewController> FloatingSiftButton::sortedFeed(int64_t sortValue,
                                                                           std::shared_ptr<FootprintsModel> entry,
                                                                           std::shared_ptr<TagModel> tag) {
    auto feed = std::make_shared<SiftFeedListViewController>();
    // One value carries either a gender or an order: MaleChoice gives sex 1 and sort type 0, while
    // a value that is no gender gives sex 0 and itself as the sort type.
    bool gender = sortValue == MaleChoice || sortValue == FemaleChoice;
    feed->setSex(sortValue == MaleChoice ? 1 : sortValue == FemaleChoice ? 2 : 0);
    feed->setSortType(gender ? 0 : sortValue);
    feed->setFpModel(std::move(entry));
    if (tag) {
        feed->setTagModel(std::move(tag));
    }
    return feed;
}
