/*
 * Shows the goods statistics: it lays out the panel, fetches the counts and offers them for
 * sharing. initWithFrame builds the fixed parts; getStatisGoods then sends the request, whose
 * reply passes through readCounts into m_counts and through initData into the labels and rings.
 * shareLink packs the same counts into an address. The share sheet and its dim lie on the key
 * window, not in the panel, so they are made, animated and removed separately from it.
 */
#include "StatisGoodsCountView.h"

#include "AppConfig.h"
#include "BundlePicture.h"
#include "MMHTTPRequest.h"
#include "MMIndicatorView.h"
#include "OpenOAuthManager.h"
#include "ShareView.h"
#include "UIButton_Utils.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

#include <cstdio>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double ShareSheetHeight = 288;
constexpr double SheetSeconds = 0.4;

// The height of the application frame, which can be less than that of the whole screen used by the
// share animation.
double appHeight() {
    return kit::ui::Screen::current().applicationFrame().size.height;
}

// A picture of the bundle; where the bundle has none, a plain block of `fallback` keeps its place
// visible.
std::shared_ptr<kit::ui::ImageView> pictureView(const std::string& name, const Rect& frame, const Color& fallback) {
    auto view = std::make_shared<kit::ui::ImageView>(frame);
    view->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    if (auto picture = bundlePicture(name)) {
        view->setImage(picture);
    } else {
        view->setBackgroundColor(fallback);
    }
    return view;
}

// Each row names its count by a pointer to member, so initData can read any of them from m_counts
// in one loop.
struct Share {
    const char* title;
    Color colour;
    const char* picture;
    int64_t StatisGoodsCountView::Counts::*count;
};

// The order is the order on screen: rows 0 and 1 fill the upper line, 2 and 3 the lower. initData
// uses one index for this table and m_percentViews, so the two must keep the same length.
const Share Shares[] = {
    {"涨价商品", Color::fromRGB(249, 64, 65), "count_priceUp.png", &StatisGoodsCountView::Counts::upCount},
    {"降价商品", Color::fromRGB(178, 173, 65), "count_priceDown.png", &StatisGoodsCountView::Counts::downCount},
    {"下单立减价商品", Color::fromRGB(37, 186, 207), "count_reduce.png", &StatisGoodsCountView::Counts::orderCount},
    {"当前最低价商品", Color::fromRGB(254, 192, 47), "count_lowest.png", &StatisGoodsCountView::Counts::lowestCount},
};

} // namespace

std::shared_ptr<StatisGoodsCountView> StatisGoodsCountView::initWithFrame(const Rect& frame) {
    auto panel = std::make_shared<StatisGoodsCountView>(frame);
    // Building waits until make_shared is done, because buildButtons needs shared_from_this.
    panel->build();
    return panel;
}

// Groups the digits in threes from the right. The sign is taken off first and put back last, so it
// does not count as a digit.
std::string StatisGoodsCountView::formatNumber(int64_t number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 a comma goes in before index 1, with 6 digits left, and before index 4, with
        // 3 left: 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return number < 0 ? "-" + text : text;
}

// The steps depend on each other: each block takes its top from the one before, and buildButtons
// reads the total block's right edge. The loading view comes last so that it lies over everything
// else.
void StatisGoodsCountView::build() {
    m_tallScreen = appHeight() > 667;
    setBackgroundColor(Color::fromRGB(236, 232, 216));
    double width = bounds().size.width;
    // The lowest 60 points stay outside the scroll view; the buttons are added to the panel itself
    // and do not scroll.
    m_scrollView = std::make_shared<kit::ui::ScrollView>(Rect{0, 0, width, bounds().size.height - 60});
    m_scrollView->setBackgroundColor(Color::clear());
    addSubview(m_scrollView);
    double margin = m_tallScreen ? 40 : 23;
    double checkBottom = buildCheckView(margin, width - 2 * margin);
    buildTotalView(margin, checkBottom + 15, width - 2 * margin);
    buildPercentViews(m_totalView->frame().maxY() + 18);
    buildButtons();
    m_loadingView = MMIndicatorView::initWithFrame(bounds());
    addSubview(m_loadingView);
}

// Builds the time and check-count block and returns its bottom edge in the scroll view's
// coordinates, from which the next block is placed.
double StatisGoodsCountView::buildCheckView(double margin, double innerWidth) {
    double top = kit::ui::Screen::current().systemVersionNumber() < 7 ? 10 : 30;
    m_checkView = std::make_shared<kit::ui::View>(Rect{margin, top, innerWidth, 62});
    m_scrollView->addSubview(m_checkView);
    double v = innerWidth;
    double pictureHeight = v * 0.13;
    m_checkView->addSubview(pictureView("count_time_bg.png", {0, 0, v, pictureHeight}, Color::fromRGB(72, 51, 17)));
    // The time is centred over the left 74 percent of the background picture; the rest is for the
    // second picture.
    m_hourLabel = std::make_shared<kit::ui::Label>(Rect{0, 0, v * 0.74, pictureHeight});
    m_hourLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_hourLabel->setFont(Font::boldSystem(21));
    m_hourLabel->setTextColor(Color::white());
    m_hourLabel->setAdjustsFontSizeToFitWidth(true);
    m_checkView->addSubview(m_hourLabel);
    double udpX = m_hourLabel->frame().maxX() + 8;
    // The width leaves 8 points on each side: with an inner width of 329 the label ends at 243.46,
    // and the picture runs from 251.46 to 321.
    m_checkView->addSubview(pictureView("count_time_udp.png",
                                        {udpX, 0, v - m_hourLabel->frame().size.width - 16, pictureHeight},
                                        Color::fromRGB(252, 89, 82)));
    // The width of 1 is provisional: layoutCheckRow sets x and width once there is a text to
    // measure, and keeps y and height.
    m_checkLabel = std::make_shared<kit::ui::Label>(Rect{0, pictureHeight + 12, 1, 25});
    m_checkLabel->setFont(Font::boldSystem(22));
    m_checkLabel->setTextColor(Color::fromRGB(252, 89, 82));
    m_checkLabel->setAdjustsFontSizeToFitWidth(true);
    m_checkLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_checkView->addSubview(m_checkLabel);
    Rect frame = m_checkView->frame();
    // The height of 62 given above was provisional too; now the block ends where the check label
    // ends. For an inner width of 329 that is 42.77 + 12 + 25 = 79.77.
    m_checkView->setFrame({frame.origin.x, frame.origin.y, frame.size.width, m_checkLabel->frame().maxY()});
    return m_checkView->frame().maxY();
}

void StatisGoodsCountView::buildTotalView(double margin, double top, double innerWidth) {
    m_totalView = std::make_shared<kit::ui::View>(Rect{margin, top, innerWidth, 71});
    m_totalView->setBackgroundColor(Color::fromRGB(212, 209, 188));
    m_scrollView->addSubview(m_totalView);
    auto caption = std::make_shared<kit::ui::Label>(Rect{12, 5, 80, 20});
    caption->setText("商品总数：");
    caption->setFont(Font::system(12));
    caption->setTextColor(Color::fromRGB(55, 39, 14));
    m_totalView->addSubview(caption);
    auto picture = std::make_shared<kit::ui::ImageView>(bundlePicture("count_total.png"));
    // The picture keeps its own size; only its place is set.
    picture->setFrame({8, 25, picture->frame().size.width, picture->frame().size.height});
    m_totalView->addSubview(picture);
    // The picture's top is 25, so the label starts at 15 and takes the remaining 56 points of the
    // block.
    double labelTop = picture->frame().minY() - 10;
    m_totalLabel = std::make_shared<kit::ui::Label>(Rect{92, labelTop, innerWidth - 92, 71 - labelTop});
    m_totalLabel->setFont(Font::named("STHeitiSC-Light", 46));
    m_totalLabel->setTextColor(Color::fromRGB(72, 51, 17));
    m_totalLabel->setAdjustsFontSizeToFitWidth(true);
    // A long total may shrink to 30 percent of the font size before it no longer fits.
    m_totalLabel->setMinimumScaleFactor(0.3);
    m_totalView->addSubview(m_totalLabel);
}

void StatisGoodsCountView::buildPercentViews(double top) {
    double s = kit::ui::Screen::current().bounds().size.width / 320;
    double gap = m_tallScreen ? 80 : 53;
    // Centres two columns and their gap. On a width of 320 with a gap of 53, left is (320 - 53 -
    // 196) / 2 = 35.5 and the second column starts at 186.5.
    double left = (bounds().size.width - gap - 2 * 98 * s) / 2;
    for (size_t i = 0; i < m_percentViews.size(); ++i) {
        // Even indices go to the left column, and the first two form the upper line.
        double x = i % 2 == 0 ? left : left + 98 * s + gap;
        double y = i < 2 ? top : top + 140 * s + 15;
        m_percentViews[i] = PercentDataView::initWithFrame({x, y, 98 * s, 140 * s});
        m_scrollView->addSubview(m_percentViews[i]);
    }
    // The 80 points below the last ring let it scroll clear of the buttons.
    m_scrollView->setContentSize({bounds().size.width, m_percentViews[3]->frame().maxY() + 80});
}

void StatisGoodsCountView::buildButtons() {
    double width = bounds().size.width;
    double fromBottom = m_tallScreen ? 80 : 60;
    std::weak_ptr<StatisGoodsCountView> weak = std::static_pointer_cast<StatisGoodsCountView>(shared_from_this());
    // Makes both buttons; the action is a member function pointer, called on the panel only if it
    // still exists when the tap comes.
    auto makeButton = [&](const Rect& frame, const char* picture, const char* fallbackTitle,
                          void (StatisGoodsCountView::*action)()) {
        auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
        if (auto image = bundlePicture(picture)) {
            button->setImage(image);
        } else {
            // Where the bundle lacks the button's picture its words stand in.
            UIButton_Utils::setTitle(*button, fallbackTitle);
            UIButton_Utils::setTitleColor(*button, Color::fromRGB(72, 51, 17));
        }
        // The panel owns the button, so the callback must not own the panel.
        UIButton_Utils::addTarget(*button, [weak, action](kit::ui::Control&) {
            if (auto panel = weak.lock()) {
                ((*panel).*action)();
            }
        });
        addSubview(button);
        return button;
    };
    m_shareButton = makeButton({width / 2 - 60, bounds().size.height - fromBottom, 120, 50}, "count_share.png", "分享",
                               &StatisGoodsCountView::shareAction);
    // Placed from the share button, which therefore has to exist first. Its right edge lies 2
    // points beyond that of the total block.
    m_skipButton = makeButton({m_totalView->frame().maxX() - 50, m_shareButton->frame().minY() + 15, 52, 30},
                              "count_skip.png", "跳过", &StatisGoodsCountView::closeAction);
    // The window's back skips, as "跳过" does.
    setBackAction([weak] {
        if (auto panel = weak.lock()) {
            panel->closeAction();
        }
    });
}

void StatisGoodsCountView::getStatisGoods() {
    // Shown before the request starts; both the success and the failure callback hide it again.
    m_loadingView->show();
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "AppFunc/statisGoods/", std::nullopt,
                                            std::static_pointer_cast<StatisGoodsCountView>(shared_from_this()));
    request->setTag(StatisRequestTag);
    request->startRequest();
}

void StatisGoodsCountView::requestDidFinishLoading(MMHTTPRequest& request) {
    auto reply = Utils::jsonFromData(request.responseData());
    // A reply that is not a JSON object leaves the earlier counts and labels as they were.
    if (reply && reply->is_object()) {
        readCounts(*reply);
        initData();
    }
    m_loadingView->hidden();
}

// The counts stay untouched, so a failed refresh keeps the figures already on the panel.
void StatisGoodsCountView::requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) {
    m_loadingView->hidden();
    Utils::showCusRe("网络不给力");
}

// Copies the server's fields into m_counts. A missing key sets its count to 0, a JSON null keeps
// the value from before, and anything else is read as an integer.
void StatisGoodsCountView::readCounts(const kit::Value& reply) {
    const std::pair<const char*, int64_t Counts::*> keys[] = {
        {"all_valid_count", &Counts::totalCount}, {"zdj_valid_count", &Counts::lowestCount},
        {"monitor_count", &Counts::checkCount},   {"down_price_count", &Counts::downCount},
        {"up_price_count", &Counts::upCount},     {"order_reduce_count", &Counts::orderCount},
    };
    for (const auto& [key, count] : keys) {
        const kit::Value* value = kit::member(reply, key);
        if (!value) {
            m_counts.*count = 0;
        } else if (!value->is_null()) {
            m_counts.*count = kit::readInteger(reply, key);
        }
    }
}

void StatisGoodsCountView::initData() {
    // The taller screen gets three spaces between date and time, the other just one.
    std::string format = m_tallScreen ? "yyyy-MM-dd   HH:mm:ss" : "yyyy-MM-dd HH:mm:ss";
    kit::ui::AttributedString hour(Utils::timeStringWithInterval(kit::AppContext::current().now(), format));
    // The date takes 10 characters and the first space one, so the range from 11 covers the time,
    // plus the two extra spaces in the tall format.
    hour.setFont(Font::named("Arial-BoldItalicMT", 21), 11, hour.length() - 11);
    m_hourLabel->setAttributedText(std::move(hour));

    kit::ui::AttributedString total(formatNumber(m_counts.totalCount) + " 件");
    // The last two characters, the space and "件", are set smaller than the number.
    total.setFont(Font::named("STHeitiSC-Light", 23), total.length() - 2, 2);
    m_totalLabel->setAttributedText(std::move(total));

    m_checkLabel->setText(formatNumber(m_counts.checkCount));
    // This measures the label's text, so it has to follow setText.
    layoutCheckRow();

    for (size_t i = 0; i < m_percentViews.size(); ++i) {
        const Share& share = Shares[i];
        // Each call also restarts that ring's animation, so a refresh fills the rings anew.
        m_percentViews[i]->setHeadTitle(share.title, share.colour, bundlePicture(share.picture), m_counts.*share.count,
                                        m_counts.totalCount);
    }
}

// Centres the row of title picture, check count and closing picture. It runs again for each good
// reply, because the width of the number changes.
void StatisGoodsCountView::layoutCheckRow() {
    double t = Utils::sizeWithString(m_checkLabel->text(), {1000, 25}, m_checkLabel->font()).width;
    double a = appHeight();
    // Heights above 568 and up to 687 get pictures enlarged by a fifth; both shorter and taller
    // screens use the plain size.
    double k = a > 568 && a <= 687 ? 1.2 : 1;
    // The pictures of the previous reply are taken out, or they would pile up under the new ones.
    // Both are null on the first run.
    for (const auto& old : {m_checkTitle, m_checkTimes}) {
        if (old) {
            old->removeFromSuperview();
        }
    }
    auto title = bundlePicture("count_times_title.png");
    kit::ui::Size titleSize =
        title ? kit::ui::Size{title->size().width * k, title->size().height * k} : kit::ui::Size{60 * k, 20 * k};
    m_checkTitle = pictureView("count_times_title.png", {0, 0, titleSize.width, titleSize.height}, Color::clear());
    // The closing picture is a square as high as the title.
    m_checkTimes = pictureView("count_times.png", {0, 0, titleSize.height, titleSize.height}, Color::clear());
    double labelWidth = t + 10;
    double rowWidth = titleSize.width + labelWidth + titleSize.height;
    // With a 60 by 20 title and a number 50 wide, the label is 60 and the row 140. In a block of
    // 329 the row starts at 94.5 and the label at 154.5.
    double x = (m_checkView->bounds().size.width - rowWidth) / 2;
    Rect label = m_checkLabel->frame();
    // The label moves first, since the two pictures take their centres from its new frame.
    m_checkLabel->setFrame({x + titleSize.width, label.origin.y, labelWidth, label.size.height});
    double centreY = m_checkLabel->center().y;
    m_checkTitle->setCenter({x + titleSize.width / 2, centreY});
    m_checkTimes->setCenter({m_checkLabel->frame().maxX() + titleSize.height / 2, centreY});
    m_checkView->addSubview(m_checkTitle);
    m_checkView->addSubview(m_checkTimes);
}

// Writes the counts in a fixed order: total, checks, up, down, order, lowest, then the time.
// Counts of 100, 7, 20, 30, 5 and 10 at 09:05 give "/t/100-7-20-30-5-10-09:05/". The numbers go in
// without the commas of formatNumber.
std::string StatisGoodsCountView::shareLink(double now) const {
    char path[256];
    // The casts match %lld on platforms where int64_t is a plain long. Six 64-bit numbers and the
    // time fit well within the 256 bytes.
    std::snprintf(path, sizeof path, "/t/%lld-%lld-%lld-%lld-%lld-%lld-%s/",
                  static_cast<long long>(m_counts.totalCount), static_cast<long long>(m_counts.checkCount),
                  static_cast<long long>(m_counts.upCount), static_cast<long long>(m_counts.downCount),
                  static_cast<long long>(m_counts.orderCount), static_cast<long long>(m_counts.lowestCount),
                  Utils::timeStringWithInterval(now, "HH:mm").c_str());
    return AppConfig::shared()->value("share_link_base") + path;
}

void StatisGoodsCountView::closeAction() {
    // Without a block the panel cannot be closed, and the notification below is not sent either.
    if (!m_closeStatisGoodsCountView) {
        return;
    }
    m_closeStatisGoodsCountView();
    // The post comes after the block, so observers act once the owner has been told to close.
    // These lines use no member, so they still work if the block lets go of the panel.
    if (kit::AppContext::current().settings().boolForKey("isFirstLogin")) {
        kit::AppContext::current().notifications().post("openMineView");
    }
}

// Slides the share sheet up over the key window. The sheet and dim are made on first use and kept
// in members until dissmissShareView has finished; without a key window nothing happens.
void StatisGoodsCountView::shareAction() {
    auto window = kit::ui::Window::keyWindow();
    if (!window) {
        return;
    }
    Rect screen = kit::ui::Screen::current().bounds();
    double appWidth = kit::ui::Screen::current().applicationFrame().size.width;
    if (!m_shareView) {
        m_shareBackground = std::make_shared<kit::ui::View>(screen);
        m_shareBackground->setBackgroundColor(Color::black());
        m_shareBackground->setAlpha(0);
        m_shareBackground->setHidden(true);
        // The window holds the dim and the dim holds the callbacks, so a strong pointer here would
        // keep the panel alive as long as they stay.
        std::weak_ptr<StatisGoodsCountView> weak = std::static_pointer_cast<StatisGoodsCountView>(shared_from_this());
        // A tap on the dim and the window's back do what the sheet's "取消" does.
        auto cancel = [weak] {
            if (auto panel = weak.lock()) {
                panel->dissmissShareView();
            }
        };
        m_shareBackground->addGestureRecognizer(
            std::make_shared<kit::ui::TapGestureRecognizer>([cancel](kit::ui::GestureRecognizer&) { cancel(); }));
        m_shareBackground->setBackAction(cancel);
        // The dim is added before the sheet, so it covers the panel but lies beneath the sheet.
        window->addSubview(m_shareBackground);
        // The sheet starts at the bottom of the application frame, from where the animation moves
        // it up.
        m_shareView = ShareView::initWithFrame({0, appHeight(), appWidth, ShareSheetHeight});
        m_shareView->setShareType(2);
        m_shareView->setDelegate(weak);
        window->addSubview(m_shareView);
    }
    m_shareBackground->setHidden(false);
    m_shareView->setHidden(false);
    auto sheet = m_shareView;
    auto background = m_shareBackground;
    kit::ui::View::animate(SheetSeconds, [sheet, background, screen] {
        Rect frame = sheet->frame();
        // On a screen 568 high the sheet comes to rest at 280.
        sheet->setFrame({frame.origin.x, screen.size.height - ShareSheetHeight, frame.size.width, frame.size.height});
        background->setAlpha(0.4);
    });
}

// Slides the sheet out and fades the dim, then takes both off the window. With no sheet up it does
// nothing, so a second call after the end is harmless.
void StatisGoodsCountView::dissmissShareView() {
    if (!m_shareView) {
        return;
    }
    // The animation gets its own references, so it does not depend on the members staying set.
    auto sheet = m_shareView;
    auto background = m_shareBackground;
    double screenHeight = kit::ui::Screen::current().bounds().size.height;
    std::weak_ptr<StatisGoodsCountView> weak = std::static_pointer_cast<StatisGoodsCountView>(shared_from_this());
    kit::ui::View::animate(
        SheetSeconds,
        [sheet, background, screenHeight] {
            Rect frame = sheet->frame();
            sheet->setFrame({frame.origin.x, screenHeight, frame.size.width, frame.size.height});
            background->setAlpha(0);
        },
        [weak, weakSheet = std::weak_ptr<ShareView>(sheet),
         weakBackground = std::weak_ptr<kit::ui::View>(background)](bool) {
            auto leaving = weakSheet.lock();
            // The dim leaves the window even if the panel has gone in the meantime.
            if (auto shade = weakBackground.lock()) {
                shade->removeFromSuperview();
            }
            if (!leaving) {
                return;
            }
            leaving->removeFromSuperview();
            auto panel = weak.lock();
            // The members are cleared only if they still belong to the sheet that left; the next
            // share then builds a new pair.
            if (panel && panel->m_shareView == leaving) {
                panel->m_shareView.reset();
                panel->m_shareBackground.reset();
            }
        });
}

void StatisGoodsCountView::presentShareTextViewController(int64_t shareType) {
    // The link is made at the moment of sharing, so it carries the current time along with the
    // counts last read.
    OpenOAuthManager::sharedManager()->shareGoodsData(shareLink(kit::AppContext::current().now()), shareType);
}
