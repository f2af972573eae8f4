#pragma once
// Pictures full screen, one at a time by index: each shows its placeholder until the picture at
// its address has loaded (through the shared image loader). Moving to the next or previous picture
// and a tap to close are what the screen offers.

#include "kit/ui/Image.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class ImageLoad;
}

namespace kit::ui {

class ImageView;

struct BrowsedPhoto {
    std::string url;      // empty: the image below is shown as it is
    ImagePtr image;       // a picture already at hand
    ImagePtr placeholder; // shown until the picture at `url` has loaded
};

class PhotoBrowser : public ViewController {
public:
    explicit PhotoBrowser(std::vector<BrowsedPhoto> photos, size_t startIndex = 0);
    ~PhotoBrowser() override;

    size_t count() const { return m_photos.size(); }
    size_t currentIndex() const { return m_index; }
    void showPhoto(size_t index);
    void showNext() { showPhoto(m_index + 1); }
    void showPrevious() { showPhoto(m_index == 0 ? 0 : m_index - 1); }
    // What shows now.
    ImagePtr displayedImage() const;
    // Called when the user taps to close (the presenter dismisses).
    void setCloseHandler(std::function<void()> handler) { m_close = std::move(handler); }
    // The window's back closes the browser as a tap does.
    bool backRequested() override;

    void loadView() override;

private:
    std::vector<BrowsedPhoto> m_photos;
    std::vector<ImagePtr> m_loaded;
    size_t m_index;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<ImageLoad> m_load;
    std::function<void()> m_close;
};

} // namespace kit::ui
