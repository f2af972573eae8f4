/*
 * Shows one photo of a list at a time, fitted on a black screen, where swipes change the photo and
 * a tap calls m_close. loadView() builds the views and then has showPhoto() fill them. showPhoto()
 * prefers a picture loaded earlier, then the photo's own image, then a load from its URL. One load
 * is held at a time, in m_load, and its result goes into m_loaded so that returning to the photo
 * needs no second load.
 */
#include "kit/services/PhotoBrowser.h"

#include "kit/services/RemoteImage.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

namespace kit::ui {

// m_loaded takes its size from m_photos because the parameter has been moved from, so m_photos
// must be initialised first. A start index past the end is clamped: 7 with 3 photos gives 2. An
// empty list is split off since size() - 1 would wrap.
PhotoBrowser::PhotoBrowser(std::vector<BrowsedPhoto> photos, size_t startIndex)
    : m_photos(std::move(photos)), m_loaded(m_photos.size()),
      m_index(m_photos.empty() ? 0 : std::min(startIndex, m_photos.size() - 1)) {}

PhotoBrowser::~PhotoBrowser() {
    if (m_load) {
        m_load->cancel();
    }
}

bool PhotoBrowser::backRequested() {
    if (!m_close) {
        return false;
    }
    // The presenter dismisses, and may let go of this browser.
    auto keep = shared_from_this();
    // Runs a copy, so the function survives if m_close is replaced or cleared during the call.
    auto close = m_close;
    close();
    return true;
}

void PhotoBrowser::loadView() {
    auto root = std::make_shared<View>(Screen::current().bounds());
    root->setBackgroundColor(Color::black());
    m_imageView = std::make_shared<ImageView>(root->bounds());
    m_imageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    root->addSubview(m_imageView);
    std::weak_ptr<PhotoBrowser> weak = weakSelf<PhotoBrowser>();
    root->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        auto self = weak.lock();
        if (self && self->m_close) {
            self->m_close();
        }
    }));
    for (unsigned direction : {SwipeDirection::Left, SwipeDirection::Right}) {
        auto swipe = std::make_shared<SwipeGestureRecognizer>([weak, direction](GestureRecognizer&) {
            if (auto self = weak.lock()) {
                direction == SwipeDirection::Left ? self->showNext() : self->showPrevious();
            }
        });
        swipe->setDirection(direction);
        root->addGestureRecognizer(swipe);
    }
    setView(root);
    showPhoto(m_index);
}

ImagePtr PhotoBrowser::displayedImage() const {
    return m_imageView ? m_imageView->image() : nullptr;
}

void PhotoBrowser::showPhoto(size_t index) {
    if (index >= m_photos.size()) {
        return;
    }
    m_index = index;
    if (m_load) {
        m_load->cancel();
        m_load.reset();
    }
    // Before loadView() only the index is remembered; loadView() then shows that photo.
    if (!m_imageView) {
        return;
    }
    const auto& photo = m_photos[index];
    ImagePtr ready = m_loaded[index] ? m_loaded[index] : photo.image;
    if (ready || photo.url.empty()) {
        m_imageView->setImage(ready ? ready : photo.placeholder);
        return;
    }
    // Read at the screen-sized view's pixels: the browser shows each picture whole and does not zoom.
    std::weak_ptr<PhotoBrowser> weak = weakSelf<PhotoBrowser>();
    m_load = loadImageInto(m_imageView, photo.url, photo.placeholder, [weak, index](bool loaded) {
        auto self = weak.lock();
        if (self && loaded) {
            self->m_loaded[index] = self->m_imageView->image();
        }
    });
}

} // namespace kit::ui
