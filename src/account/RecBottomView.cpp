/*
 * Builds a small column of centred labels once, from the pattern handed in at creation.
 * initWithFrame() makes the view and then runs initUI(), which places each piece by the bottom
 * edge of the one before it. The constructor alone gives only the white background.
 */
#include "RecBottomView.h"

#include "BundlePicture.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <string>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

std::shared_ptr<kit::ui::Label> centredNote(const Rect& frame, const std::string& text, const Font& font,
                                            const Color& colour) {
    auto label = std::make_shared<kit::ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setText(text);
    return label;
}

} // namespace

std::shared_ptr<RecBottomView> RecBottomView::initWithFrame(const Rect& frame, int64_t pattern) {
    auto view = std::make_shared<RecBottomView>(frame, pattern);
    view->initUI();
    return view;
}

RecBottomView::RecBottomView(const Rect& frame, int64_t pattern) : View(frame), m_pattern(pattern) {
    setBackgroundColor(Color::white());
}

void RecBottomView::initUI() {
    double width = bounds().width();
    double titleTop = 20;
    if (m_pattern != 0) {
        auto picture = std::make_shared<kit::ui::ImageView>(bundlePicture("alert_small_knave_7.png"));
        // The centre lies half the picture's height below 10, so its top edge is at 10 whatever
        // the image's size. A picture 60 high is centred at 40, ends at 70 and moves the title's
        // top from 20 to 80.
        picture->setCenter({width / 2, 10 + picture->frame().height() / 2});
        addSubview(picture);
        titleTop = picture->frame().maxY() + 10;
    }
    auto title = centredNote({0, titleTop, width, 20}, "欢迎来提建议！", Font::system(16), Color::black());
    addSubview(title);
    if (m_pattern == 0) {
        return;
    }
    const std::string lines[] = {"“露米购物助手”团队非常期待你的建议和批评。", "你的建议与帮助就是我们前进的最大动力！",
                                 std::string("官方QQ群：") + OfficialQQGroup};
    // Each line is 18 high and the step is 23, which leaves a gap of 5. With the title at 80 to
    // 100, the lines start at 110, 133 and 156.
    double top = title->frame().maxY() + 10;
    for (const std::string& line : lines) {
        addSubview(centredNote({0, top, width, 18}, line, Font::system(14), Color::fromRGB(85, 85, 85)));
        top += 23;
    }
}
