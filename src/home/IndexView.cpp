/*
 * Builds a badge as large as its background picture, with a small red number centred on it. init
 * must build the view before setIndex is called, because build makes the label that setIndex
 * writes to.
 */
#include "IndexView.h"

#include "RecommendListView.h"

#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/ImageView.h"

using namespace kit::ui;

std::shared_ptr<IndexView> IndexView::init() {
    auto view = std::make_shared<IndexView>();
    view->build();
    return view;
}

IndexView::IndexView() = default;

void IndexView::build() {
    ImagePtr picture = bundlePicture("today_bg.png");
    Size size = picture ? picture->size() : Size{};
    setFrame({0, 0, size.width, size.height});
    setBackgroundColor(Color::clear());
    auto background = std::make_shared<ImageView>(bounds());
    background->setImage(picture);
    addSubview(background);
    m_label = std::make_shared<Label>(Rect{0, 9, size.width, 10});
    m_label->setBackgroundColor(Color::clear());
    m_label->setTextColor(Color::fromRGB(228, 44, 49));
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setFont(Font::system(8));
    addSubview(m_label);
}

void IndexView::setIndex(int64_t index) {
    m_index = index;
    // With a count of 300, index 0 shows 300 and index 299 shows 1. The count is read at each
    // call, so a changed setting appears with the next index.
    m_label->setText(std::to_string(RecommendListView::recommendCount() - index));
}
