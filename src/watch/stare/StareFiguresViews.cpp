// The heads and empty states of the watched-goods list: the watch figures of the all-goods tab,
// the one-line header of the other tabs, the tab bar, and what shows when a tab has no goods.
#include "STProgressView.h"
#include "StareViewController.h"

#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/ImageView.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double FiguresTabBarHeight = 40;
constexpr double FiguresHeight = 200;
constexpr const char* FigureFont = "STHeitiSC-Light";

Color listBackground() {
    return Color::fromRGB(236, 232, 216);
}

Color boxColour() {
    return Color::fromRGB(212, 209, 188);
}

Color figureTextColour() {
    return Color::fromRGB(56, 39, 14);
}

std::shared_ptr<kit::ui::Label> figureLabel(const Rect& frame, const Font& font, const Color& colour) {
    auto label = std::make_shared<kit::ui::Label>(frame);
    label->setBackgroundColor(Color::clear());
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

// All but the text's last character in the figure font.
kit::ui::AttributedString figureText(const std::string& text, double figureSize) {
    // Works on the figure with its one-character unit: "128件" is 4 UTF-16 units, so the range is 0
    // to 3 and the unit is left out of it. The byte count would be 6, too long for the range. A
    // text of one character or none gets no font here, which also keeps length - 1 from wrapping
    // below zero.
    kit::ui::AttributedString attributed(text);
    size_t length = kit::utf16Length(text);
    if (length > 1) {
        attributed.setFont(Font::named(FigureFont, figureSize), 0, length - 1);
    }
    return attributed;
}

std::shared_ptr<kit::ui::ImageView> imageAt(const char* name, kit::ui::Point origin) {
    auto image = std::make_shared<kit::ui::ImageView>(bundlePicture(name));
    // The view takes its size from the picture, so only the origin is chosen here and callers can
    // lay out around the resulting frame.
    kit::ui::Size size = image->frame().size;
    image->setFrame({origin.x, origin.y, size.width, size.height});
    return image;
}

// Call this after the other subviews are in place, since the overlay has to lie on top of them to
// dim them. The night mode is read once, at the time of the call, so a view that is built once and
// kept also keeps the look it was built with.
void layNightOverlay(kit::ui::View& view) {
    if (Utils::getNightModeStatus()) {
        view.addSubview(Utils::nightModeImageViewWithFrame(view.bounds()));
    }
}

} // namespace

void StareViewController::buildTabBar() {
    double w = viewWidth();
    m_tabBar = std::make_shared<kit::ui::View>(Rect{0, 0, w, FiguresTabBarHeight});
    m_tabBar->setBackgroundColor(Color::fromRGB(245, 243, 237));
    view()->addSubview(m_tabBar);
    auto weak = weakSelf<StareViewController>();
    for (size_t i = 0; i < tabTitles().size(); ++i) {
        // Each tab is a quarter of the width whatever the number of titles, so the bar is laid out
        // for four: at a width of 320 they start at 0, 80, 160 and 240.
        double x = double(i) * w / 4;
        auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {x, 0, w / 4, FiguresTabBarHeight});
        // The tag carries the tab's index to siftAction, and m_btnArray is filled in the same
        // order, so tag and array position agree.
        button->setTag(int64_t(i));
        button->setTitle(tabTitles()[i]);
        button->titleLabel()->setFont(Font::system(15));
        // The first tab starts out in red as the selected one.
        button->setTitleColor(i == 0 ? Color::fromRGB(215, 0, 37) : Color::fromRGB(71, 51, 49));
        // The screen holds the buttons in m_btnArray, so a strong reference in the handler would
        // form a cycle and keep the screen alive.
        UIButton_Utils::addTarget(*button, [weak](kit::ui::Control& control) {
            if (auto screen = weak.lock()) {
                screen->siftAction(control.tag());
            }
        });
        m_tabBar->addSubview(button);
        m_btnArray.push_back(button);
        if (i > 0) {
            m_tabBar->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({x, 6, 0.5, 28}));
        }
    }
    m_tabBar->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, FiguresTabBarHeight - 0.5, w, 0.5}));
    layNightOverlay(*m_tabBar);
}

void StareViewController::dealGoodsInfo(const kit::Value& number) {
    // The other tabs show a fixed text and need nothing from the reply, so their header appears
    // even when it carries no figures.
    if (m_goodsType != AllGoods) {
        showTabHeader();
        return;
    }
    // Only the first page sets the figures; later pages, or a reply without the object, leave the
    // counts and the header as they are.
    if (m_paging.page() != 1 || !number.is_object()) {
        return;
    }
    m_checkTimes = kit::readInteger(number, "check_goods_count");
    m_totalCnt = kit::readInteger(number, "total_count");
    m_downCnt = kit::readInteger(number, "down_price_count");
    m_upCnt = kit::readInteger(number, "up_price_count");
    refreshFiguresHeader();
}

// The figures never claim more price changes than goods.
void StareViewController::refreshFiguresHeader() {
    // The capped counts are written back, so bars and texts agree: with 5 goods and 7 reported
    // drops, both show 5 of 5 and the bar stays within its track.
    m_downCnt = std::min(m_downCnt, m_totalCnt);
    m_upCnt = std::min(m_upCnt, m_totalCnt);
    if (m_totalCnt < 1) {
        m_tableView->setTableHeaderView(nullptr);
    } else {
        showFiguresHeader();
    }
}

void StareViewController::showTabHeader() {
    // The header is built once and shared by the tabs that use it; only its text changes from call
    // to call.
    if (!m_tableHeaderView2) {
        double w = m_tableView->frame().width();
        m_tableHeaderView2 = std::make_shared<kit::ui::View>(Rect{0, 0, w, FiguresTabBarHeight});
        m_tableHeaderView2->setBackgroundColor(listBackground());
        m_tableHeaderLabel = figureLabel(m_tableHeaderView2->bounds(), Font::system(14), Color::fromRGB(111, 96, 93));
        m_tableHeaderLabel->setTextAlignment(kit::ui::TextAlignment::Center);
        m_tableHeaderView2->addSubview(m_tableHeaderLabel);
        m_tableHeaderView2->addSubview(
            UIImageView_SeperateLine::briefSeperateLineWithFrame({0, FiguresTabBarHeight - 0.5, w, 0.5}));
        layNightOverlay(*m_tableHeaderView2);
    }
    // The clamp keeps the index within four texts, so a type of 7 would show the last one and a
    // negative one the first.
    m_tableHeaderLabel->setText(tabHeaderTexts()[size_t(std::clamp<int64_t>(m_goodsType, 0, 3))]);
    m_tableView->setTableHeaderView(m_tableHeaderView2);
}

void StareViewController::showFiguresHeader() {
    if (!m_tableHeaderView) {
        m_tableHeaderView = std::make_shared<kit::ui::View>(Rect{0, 0, m_tableView->frame().width(), FiguresHeight});
        m_tableHeaderView->setBackgroundColor(listBackground());
    }
    // The header view is kept but its content is rebuilt on each call, including the night
    // overlay, which would otherwise pile up. The loop runs over a copy because removing a view
    // changes the list of subviews.
    for (const auto& subview : std::vector(m_tableHeaderView->subviews())) {
        subview->removeFromSuperview();
    }
    double w = m_tableHeaderView->frame().width();
    // The 25 is a margin of 10 on both sides plus a gap of 5 between the boxes: at a width of 320
    // each box is 147.5 wide, and the second runs from 162.5 to 310.
    double box = (w - 25) / 2;
    addFiguresBox({10, 15, box, 80}, "stare_total.png", {10, 0}, 2, "盯着的商品总数：",
                  std::to_string(m_totalCnt) + "件");
    addFiguresBox({10 + box + 5, 15, box, 80}, "stare_check.png", {10, 5}, 0, "盯着的商品检查次数：",
                  std::to_string(m_checkTimes) + "次");
    // The first bar starts at 107, and its count line ends at 107 + 15 + 5 + 15 = 142. The second
    // therefore starts at 152 and ends at 187, inside the header's height of 200. A change to the
    // bar's spacing has to keep that sum below FiguresHeight.
    double next =
        addFiguresBar(15 + 80 + 12, m_downCnt, Color::fromRGB(173, 178, 65), "stare_down.png", "降价商品数量：", 0, 0);
    addFiguresBar(next + 10, m_upCnt, Color::fromRGB(248, 64, 65), "stare_upl.png", "涨价商品数量：", 10, 1);
    layNightOverlay(*m_tableHeaderView);
    m_tableView->setTableHeaderView(m_tableHeaderView);
}

void StareViewController::addFiguresBox(const Rect& frame, const char* image, kit::ui::Point imageOrigin,
                                        double titleGap, const std::string& title, const std::string& figure) {
    auto box = std::make_shared<kit::ui::View>(frame);
    box->setBackgroundColor(boxColour());
    auto picture = imageAt(image, imageOrigin);
    Rect at = picture->frame();
    // Frames in here are relative to the box, not to the header. The title starts right of the
    // picture and is as tall as it, while the figure takes the full width from the picture's
    // bottom down to the box's bottom.
    auto titleLabel = figureLabel({at.maxX() + titleGap, 5, frame.width() - at.maxX(), at.height()}, Font::system(11),
                                  figureTextColour());
    titleLabel->setText(title);
    auto figureLine =
        figureLabel({0, at.maxY(), frame.width(), frame.height() - at.maxY()}, Font::system(16), figureTextColour());
    figureLine->setTextAlignment(kit::ui::TextAlignment::Center);
    figureLine->setAttributedText(figureText(figure, 35));
    box->addSubview(picture);
    box->addSubview(titleLabel);
    box->addSubview(figureLine);
    m_tableHeaderView->addSubview(box);
}

// A bar with its picture and "count/total" beside it and its count line below; answers the
// count line's bottom.
double StareViewController::addFiguresBar(double top, int64_t count, const Color& colour, const char* image,
                                          const std::string& countTitle, double rightInset, double labelLift) {
    double w = m_tableHeaderView->frame().width();
    double box = (w - 25) / 2;
    // The bar takes one and a half box widths and leaves the rest of the row to the picture and
    // the share: at a header width of 320 it runs from 10 to 231.25, and the picture starts at
    // 246.25.
    auto bar = STProgressView::initWithFrame({10, top, 1.5 * box, 15});
    bar->setProgressTintColor(colour);
    bar->setTrackTintColor(boxColour());
    // The check avoids dividing by zero; 3 of 12 goods gives 0.25.
    bar->setProgress(m_totalCnt > 0 ? double(count) / double(m_totalCnt) : 0);
    Rect barFrame = bar->frame();
    auto picture = imageAt(image, {barFrame.maxX() + 15, 0});
    Rect at = picture->frame();
    // The picture's height is known only once it is loaded, so it is placed at 0 first and then
    // centred on the bar: with the bar's middle at 114.5, a picture 20 high goes to 104.5.
    picture->setFrame({at.x(), barFrame.midY() - at.height() / 2, at.width(), at.height()});
    at = picture->frame();
    auto share = figureLabel({at.maxX(), at.y() - labelLift, w - rightInset - at.maxX(), 18}, Font::system(12), colour);
    // The label gets only what is left beside the picture, so long counts shrink to fit.
    share->setAdjustsFontSizeToFitWidth(true);
    share->setAttributedText(figureText(std::to_string(count) + "/" + std::to_string(m_totalCnt) + "件", 16));
    auto line = figureLabel({10, barFrame.maxY() + 5, w - 20, 15}, Font::system(12), figureTextColour());
    line->setText(countTitle + std::to_string(count) + "件");
    // The list names the base pointer type because its four entries are of different view classes.
    for (const std::shared_ptr<kit::ui::View>& view :
         std::initializer_list<std::shared_ptr<kit::ui::View>>{bar, picture, share, line}) {
        m_tableHeaderView->addSubview(view);
    }
    return line->frame().maxY();
}

void StareViewController::showNowGoods() {
    Rect table = m_tableView->frame();
    // Two views can cover the table, one for the all-goods tab and one shared by the others. Each
    // is built on first use, and showing one hides the other if it exists. No path here hides
    // both.
    if (m_goodsType != AllGoods) {
        if (!m_noGoodsView) {
            m_noGoodsView = std::make_shared<kit::ui::View>(table);
            m_noGoodsView->setBackgroundColor(listBackground());
            // The view has the table's frame and lies directly above it, so it covers the list
            // instead of replacing it.
            view()->insertSubviewAbove(m_noGoodsView, m_tableView);
            auto picture = imageAt("alert_login.png", {0, 60});
            Rect at = picture->frame();
            picture->setFrame({(table.width() - at.width()) / 2, 60, at.width(), at.height()});
            m_noGoodsView->addSubview(picture);
            m_noGoodsViewLabel =
                figureLabel({0, picture->frame().maxY() + 15, table.width(), 40}, Font::system(14), figureTextColour());
            m_noGoodsViewLabel->setTextAlignment(kit::ui::TextAlignment::Center);
            m_noGoodsViewLabel->setNumberOfLines(0);
            m_noGoodsView->addSubview(m_noGoodsViewLabel);
            layNightOverlay(*m_noGoodsView);
        }
        // Set on every call, since the tabs share this view and the last text may belong to
        // another tab.
        m_noGoodsViewLabel->setText(emptyTexts()[size_t(std::clamp<int64_t>(m_goodsType, 0, 3))]);
        if (m_noGoodsImageView) {
            m_noGoodsImageView->setHidden(true);
        }
        m_noGoodsView->setHidden(false);
        return;
    }
    if (!m_noGoodsImageView) {
        m_noGoodsImageView = std::make_shared<kit::ui::View>(table);
        m_noGoodsImageView->setBackgroundColor(listBackground());
        view()->insertSubviewAbove(m_noGoodsImageView, m_tableView);
        auto picture = imageAt("stare_null.png", {0, 0});
        Rect at = picture->frame();
        // The picture's centre sits 40 above the table's middle: in a table 400 high, a picture
        // 100 high starts at 110.
        picture->setFrame(
            {(table.width() - at.width()) / 2, table.height() / 2 - 40 - at.height() / 2, at.width(), at.height()});
        m_noGoodsImageView->addSubview(picture);
        layNightOverlay(*m_noGoodsImageView);
    }
    m_noGoodsImageView->setHidden(false);
    if (m_noGoodsView) {
        m_noGoodsView->setHidden(true);
    }
    // With no goods there are no figures to show, so the header goes too.
    m_tableView->setTableHeaderView(nullptr);
}
