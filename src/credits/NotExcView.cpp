/*
 * Stacks a picture and two centred text lines from the top of the frame, measured once at
 * creation, and leaves the lines without text until setLines fills them.
 */
#include "NotExcView.h"

#include "BundlePicture.h"
#include "UILabel_Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<NotExcView> NotExcView::make(const kit::ui::Rect& frame, kit::ui::Color secondLineColor) {
    auto view = std::make_shared<NotExcView>(frame);
    // build creates both labels, so setLines may be called only on a view that came from make.
    view->build(secondLineColor);
    return view;
}

NotExcView::NotExcView(const kit::ui::Rect& frame) : View(frame) {}

void NotExcView::build(kit::ui::Color secondLineColor) {
    setBackgroundColor(kit::ui::Color::clear());
    double width = bounds().width();
    auto picture = std::make_shared<kit::ui::ImageView>(bundlePicture("exc_not.png"));
    double pictureHeight = picture->bounds().height();
    picture->setCenter({width / 2, pictureHeight / 2 + 10});
    addSubview(picture);
    auto line = [&](double y, kit::ui::Color color) {
        auto label = UILabel_Utils::defLabelWithFrame({0, y, width, 25}, kit::ui::Font::system(15));
        label->setTextAlignment(kit::ui::TextAlignment::Center);
        label->setTextColor(color);
        addSubview(label);
        return label;
    };
    // Each line starts from the bottom of what is above it: a picture 80 high spans 10 to 90,
    // which puts the first line at 95 and the second at 120.
    m_firstLine = line(picture->frame().maxY() + 5, kit::ui::Color::lightGray());
    m_secondLine = line(m_firstLine->frame().maxY(), secondLineColor);
}

void NotExcView::setLines(const std::string& first, const std::string& second) {
    m_firstLine->setText(first);
    m_secondLine->setText(second);
}
