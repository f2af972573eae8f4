/*
 * Shows a picture with one line of grey text under it on white. The factory makes the object and
 * then fills it with build(); after that a new picture or a new size goes through layoutSubviews,
 * which works out both frames afresh from the current width.
 */
#include "HasNotView.h"

#include "BundlePicture.h"
#include "Utils.h"

using namespace kit::ui;

std::shared_ptr<HasNotView> HasNotView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<HasNotView>(frame);
    view->build();
    return view;
}

HasNotView::HasNotView(const Rect& frame) : View(frame) {
    // It covers what it is laid over, whatever size that takes after it was made.
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

void HasNotView::build() {
    setBackgroundColor(Color::white());
    m_imageView = std::make_shared<ImageView>();
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(m_imageView);

    m_titleLabel = std::make_shared<Label>(Rect{0, 0, 260, 28});
    m_titleLabel->setFont(Font::system(14));
    m_titleLabel->setTextColor(Color::fromRGB(162, 162, 162));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setText("这里还没有任何东西哟");
    addSubview(m_titleLabel);

    // Comes after the label is made, because setStateImage lays out at once and layoutSubviews
    // uses the label without a check.
    setStateImage(bundlePicture("alert_small_knave_4.png"));
    // Made at night, it stays dimmed; it does not follow later switches.
    if (Utils::getNightModeStatus()) {
        addSubview(Utils::nightModeImageViewWithFrame(bounds()));
    }
}

void HasNotView::setStateImage(ImagePtr image) {
    m_imageView->setImage(std::move(image));
    layoutSubviews();
}

void HasNotView::layoutSubviews() {
    View::layoutSubviews();
    // Before build() has run there is nothing to place.
    if (!m_imageView) {
        return;
    }
    const ImagePtr& image = m_imageView->image();
    Size size = image ? image->size() : Size{};
    double width = bounds().size.width;
    // In a view 320 wide, a picture 100 wide starts at x 110 and the 260 wide label at 30.
    m_imageView->setFrame({(width - size.width) / 2, 130, size.width, size.height});
    Rect label = m_titleLabel->frame();
    m_titleLabel->setFrame({(width - label.size.width) / 2, 240, label.size.width, label.size.height});
}
