/*
 * Lays out a fixed placeholder once, in build, around the middle of the frame given at creation,
 * so a later change of the frame doesn't move the picture or the text.
 */
#include "SearchNoGoodsView.h"

#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

std::shared_ptr<SearchNoGoodsView> SearchNoGoodsView::initWithFrame(const Rect& frame) {
    return initWithFrame(frame, Message);
}

std::shared_ptr<SearchNoGoodsView> SearchNoGoodsView::initWithFrame(const Rect& frame, const std::string& message) {
    auto view = std::make_shared<SearchNoGoodsView>(frame);
    view->build(message);
    return view;
}

SearchNoGoodsView::SearchNoGoodsView(const Rect& frame) : View(frame) {}

void SearchNoGoodsView::build(const std::string& message) {
    double width = bounds().width();
    double height = bounds().height();
    setBackgroundColor(Color::fromRGB(239, 239, 244));
    auto face = std::make_shared<ImageView>(bundlePicture("face.png"));
    face->setCenter({width / 2, height / 2 - 60});
    addSubview(face);
    auto label = std::make_shared<Label>(Rect{0, 0, 280, 40});
    label->setFont(Font::system(15));
    label->setTextColor(Color::fromRGB(166, 166, 166));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setText(message);
    // In a view 480 high the face is centred at y 180 and this label at y 250, so the text takes
    // 230 to 270.
    label->setCenter({width / 2, height / 2 + 10});
    addSubview(label);
    // Added last so that it lies over the face and the label; the mode is read just this once.
    if (Utils::getNightModeStatus()) {
        addSubview(Utils::nightModeImageViewWithFrame(bounds()));
    }
}
