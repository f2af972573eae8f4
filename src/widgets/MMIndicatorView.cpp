/*
 * Centres a spinner with a logo under it on a white sheet. build() makes both once, layoutSubviews
 * places them for the current size, and show() picks the day or night look each time it is called,
 * so a switch of mode takes effect at the next show().
 */
#include "MMIndicatorView.h"

#include "BundlePicture.h"
#include "Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<MMIndicatorView> MMIndicatorView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<MMIndicatorView>(frame);
    view->build();
    return view;
}

MMIndicatorView::MMIndicatorView(const Rect& frame) : View(frame) {
    // It covers what it is laid over, whatever size that takes after it was made.
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

void MMIndicatorView::build() {
    setBackgroundColor(Color::white());
    m_indicator = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    // Gives the spinner its size first, since setCenter only moves it.
    m_indicator->sizeToFit();
    addSubview(m_indicator);

    // A frame exactly 568 high still gets the small logo.
    bool tallScreen = Screen::current().applicationFrame().size.height > 568;
    Size logoSize = tallScreen ? Size{165, 24} : Size{110, 18};
    m_logoView = std::make_shared<ImageView>(Rect{{0, 0}, logoSize});
    m_logoView->setImage(bundlePicture("goods_cell_place.png"));
    m_logoView->setBackgroundColor(Color::clear());
    addSubview(m_logoView);
    layoutSubviews();
}

void MMIndicatorView::layoutSubviews() {
    View::layoutSubviews();
    // Before build() there is nothing to place.
    if (!m_indicator) {
        return;
    }
    Size size = bounds().size;
    // In a view of 320 by 480 the spinner's centre is at (160, 180) and the logo's at (160, 215).
    m_indicator->setCenter({size.width / 2, size.height / 2 - 60});
    m_logoView->setCenter({m_indicator->center().x, m_indicator->center().y + 35});
}

void MMIndicatorView::show() {
    if (Utils::getNightModeStatus()) {
        // Repeated calls at night reuse one overlay; a call by day drops it, so the next night
        // makes a new one from the bounds of that time.
        if (!m_nightOverlay) {
            m_nightOverlay = Utils::nightModeImageViewWithFrame(bounds());
            addSubview(m_nightOverlay);
            m_logoView->setAlpha(0.7);
        }
        m_indicator->setStyle(ActivityIndicatorStyle::White);
    } else {
        if (m_nightOverlay) {
            m_nightOverlay->removeFromSuperview();
            m_nightOverlay.reset();
        }
        m_logoView->setAlpha(1);
        setBackgroundColor(Color::white());
        m_indicator->setStyle(ActivityIndicatorStyle::Gray);
    }
    // With no logo set, the picture already there stays.
    if (m_logo) {
        m_logoView->setImage(m_logo);
    }
    m_indicator->startAnimating();
    setHidden(false);
}

void MMIndicatorView::hidden() {
    m_indicator->stopAnimating();
    setHidden(true);
}

void MMIndicatorView::stopAnimating() {
    m_indicator->stopAnimating();
    removeFromSuperview();
}

void MMIndicatorView::startAnimating() {
    m_indicator->startAnimating();
}
