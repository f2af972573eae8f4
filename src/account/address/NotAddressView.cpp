/*
 * Stacks a centred picture and two centred lines of text in a clear view, sized once from the
 * bounds of the screen's view. The caller adds the result to the screen.
 */
#include "NotAddressView.h"

#include "BundlePicture.h"
#include "UILabel_Utils.h"

#include "kit/ui/ImageView.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

NotAddressView::NotAddressView(const Rect& frame) : View(frame) {}

std::shared_ptr<NotAddressView> NotAddressView::initInView(const kit::ui::View& screenView) {
    Rect area = screenView.bounds();
    double width = area.size.width;
    // In a screen 600 high the view runs from 170 to 370.
    auto view = std::make_shared<NotAddressView>(Rect{0, area.size.height / 2 - 130, width, 200});
    view->setBackgroundColor(Color::clear());
    kit::ui::ImagePtr picture = bundlePicture("address_not.png");
    // Without the picture the size is 0 by 0 and the texts move up to 15 and 40.
    kit::ui::Size size = picture ? picture->size() : kit::ui::Size{0, 0};
    auto image = std::make_shared<kit::ui::ImageView>(Rect{(width - size.width) / 2, 10, size.width, size.height});
    image->setImage(picture);
    view->addSubview(image);
    auto line = [&](const char* text, double top, const Color& colour) {
        auto label = UILabel_Utils::defLabelWithFrame({0, top, width, 25}, Font::system(15));
        label->setText(text);
        label->setTextColor(colour);
        label->setTextAlignment(kit::ui::TextAlignment::Center);
        view->addSubview(label);
    };
    // For a picture 100 high the lines start at 115 and 140, the second right below the first, as
    // each is 25 high.
    line("你还没有设置收货地址哦", image->frame().maxY() + 5, Color::lightGray());
    line("赶紧添加吧", image->frame().maxY() + 30, Color::black());
    return view;
}
