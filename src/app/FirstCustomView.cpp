/*
 * Lets the user pick one of three list styles, each shown as a picture with a caption. A tap goes
 * through choose, which keeps the style in m_index and repaints all three rows; the next button
 * saves that value and hands it to m_nextBlock. Styles count from 1, while the arrays count from
 * 0.
 */
#include "FirstCustomView.h"

#include "BundlePicture.h"
#include "UILabel_Utils.h"
#include "WizardStyle.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

constexpr const char* Styles[] = {"small", "mid", "big"};
constexpr const char* Captions[] = {"小视图(省流量)  ", "中视图(看得多)", "大视图(看得爽)  "};
constexpr double NextButtonHeight = 37.5;

Color chosenColour() {
    return Color::fromRGB(238, 88, 88);
}

Color plainColour() {
    return Color::fromRGB(170, 170, 170);
}

} // namespace

// build calls shared_from_this, which needs a shared_ptr that already owns the page, so it cannot
// run inside the constructor.
std::shared_ptr<FirstCustomView> FirstCustomView::initWithFrame(const Rect& frame) {
    auto page = std::make_shared<FirstCustomView>(frame);
    page->build();
    return page;
}

void FirstCustomView::build() {
    setBackgroundColor(Color::clear());
    Rect app = kit::ui::Screen::current().applicationFrame();
    double appW = app.size.width;
    double height = bounds().size.height;
    auto title = wizard::title({60, 0, appW - 120, 50}, "你是高清大图狂热党还是流量不多节省党", true);
    addSubview(title);

    bool small = app.size.height == 460;
    double e = small ? 5 : 10, d = small ? 13 : 18, g = small ? 15 : 24, f = small ? 36 : 65, c = small ? 6 : 21;
    double top = title->frame().maxY();
    // Centres the rows between title and button, counting 66.5 for a picture (46.5) and its
    // caption (20). On a page 548 high with the title ending at 50, the spare height is 548 - 65 -
    // 37.5 - 50 - 301.5 = 94, so the first row starts at 50 + 47 = 97.
    top += (height - f - NextButtonHeight - top - 3 * (e + 66.5 + g)) / 2;
    // The page owns the views that hold these callbacks, so a strong pointer in them would form a
    // cycle and keep the page alive for good.
    std::weak_ptr<FirstCustomView> weak = std::static_pointer_cast<FirstCustomView>(shared_from_this());
    for (int i = 0; i < 3; ++i) {
        m_pictures[i] = std::make_shared<kit::ui::ImageView>(Rect{(appW - 101) / 2, top, 101, 46.5});
        m_captions[i] =
            UILabel_Utils::defLabelWithFrame({(appW - 100) / 2, top + 46.5 + e, 100, 20}, kit::ui::Font::system(14));
        m_captions[i]->setText(Captions[i]);
        m_captions[i]->setTextAlignment(kit::ui::TextAlignment::Center);
        for (const std::shared_ptr<kit::ui::View>& view : {std::static_pointer_cast<kit::ui::View>(m_pictures[i]),
                                                           std::static_pointer_cast<kit::ui::View>(m_captions[i])}) {
            // Image views and labels ignore touches by default, so both need this for a tap on
            // either to count.
            view->setUserInteractionEnabled(true);
            view->addGestureRecognizer(
                std::make_shared<kit::ui::TapGestureRecognizer>([weak, i](kit::ui::GestureRecognizer&) {
                    if (auto page = weak.lock()) {
                        page->choose(i + 1);
                    }
                }));
            addSubview(view);
        }
        top = m_captions[i]->frame().maxY() + d;
    }

    addSubview(wizard::nextButton({(appW - 175) / 2, height - f - NextButtonHeight, 175, NextButtonHeight}, [weak] {
        if (auto page = weak.lock()) {
            page->next();
        }
    }));
    addSubview(wizard::pageLabel({0, height - c - 20, appW, 20}, "1/2"));

    int64_t stored = kit::AppContext::current().settings().integerForKey("ListStyle");
    // 0 stands for no stored choice and becomes style 1.
    m_index = stored == 0 ? 1 : stored;
    showChoice(m_index);
}

void FirstCustomView::choose(int64_t style) {
    m_index = style;
    showChoice(style);
}

void FirstCustomView::showChoice(int64_t style) {
    // Style 3 maps to index 2 and style 2 to index 1; any other value marks the first row.
    int chosen = style == 3 ? 2 : style == 2 ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        std::string picture = std::string(Styles[i]) + (i == chosen ? "_select.png" : "_default.png");
        m_pictures[i]->setImage(bundlePicture(picture));
        if (!m_pictures[i]->image()) {
            // Without the bundle's pictures the choice still shows as a framed box.
            m_pictures[i]->setBorderWidth(i == chosen ? 2 : 1);
            m_pictures[i]->setBorderColor(i == chosen ? chosenColour() : plainColour());
        }
        m_captions[i]->setTextColor(i == chosen ? chosenColour() : plainColour());
    }
}

void FirstCustomView::next() {
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setInteger("ListStyleIndex", m_index);
    settings.synchronize();
    // The choice is flushed before the block runs, so the block finds it already saved.
    if (m_nextBlock) {
        m_nextBlock(m_index);
    }
}
