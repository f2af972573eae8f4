/*
 * Builds the demo app, whose first screen is either the server feed or a list of built-in sample
 * goods, along with the labels, buttons, price texts and goods rows that the feed and sample
 * screens share. It also walks the app by tapping visible texts and saving numbered pictures. The
 * walk is meant for a start on the feed, from which a bar button leads to the samples. Its steps
 * rely on the screen the previous step left open, so their order matters.
 */
#include "DemoScreens.h"

#include "DemoFeedScreen.h"
#include "Host.h"

#include "store/GoodsModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/ChromeViews.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace headless {

using namespace kit::ui;

namespace {

struct DemoGoods {
    const char* title;
    const char* shop;
    double price;
    double oldPrice;
};

// A sample's position ties its list row, detail page and picture seed together. The size is part
// of the type: removing an entry without lowering it would leave a last entry with null texts,
// from which no std::string can be made.
constexpr std::array<DemoGoods, 10> Goods{{
    {"秋冬加厚羊毛围巾 男女通用 纯色百搭", "天猫", 39.9, 128},
    {"家用电热水壶 1.8升 不锈钢 自动断电", "京东", 59, 99},
    {"进口牛奶 全脂纯牛奶 200ml×24盒 整箱", "天猫超市", 76.5, 109},
    {"无线蓝牙耳机 运动跑步 超长待机", "淘宝", 89, 299},
    {"儿童益智积木 大颗粒 拼装玩具 礼盒装", "当当", 45.8, 88},
    {"纯棉四件套 床单被套 简约北欧风", "苏宁", 129, 399},
    {"坚果大礼包 每日坚果 混合果仁 30袋", "天猫", 99, 168},
    {"双肩背包 大容量 防水 通勤电脑包", "京东", 69, 159},
    {"护手霜套装 滋润保湿 小支便携 5支装", "聚美", 19.9, 59},
    {"智能手环 心率监测 睡眠 来电提醒", "天猫", 149, 249},
}};

class GoodsDetailController : public ViewController, public AlertViewDelegate, public ActionSheetDelegate {
public:
    explicit GoodsDetailController(int index) : m_index(index) {}

    void viewDidLoad() override {
        setTitle("商品详情");
        setEdgesForExtendedLayout(RectEdge::None);
        view()->setBackgroundColor(Color::fromRGB(240, 240, 240));
        // Indexed without wrapping, so m_index has to be below Goods.size(); GoodsListController
        // passes its loop index, 0 to 9.
        const DemoGoods& goods = Goods[static_cast<std::size_t>(m_index)];
        double width = view()->bounds().width();

        auto picture = std::make_shared<ImageView>(Rect{10, 10, width - 20, 200});
        // The seed is the one the list row used, so the large picture has the thumbnail's colours.
        picture->setImage(makeDemoPicture({width - 20, 200}, m_index));
        picture->setCornerRadius(8);
        picture->setClipsToBounds(true);
        view()->addSubview(picture);

        view()->addSubview(makeDemoLabel({10, 220, width - 20, 44}, goods.title, Font::system(16), Color::black(), 2));
        view()->addSubview(
            makeDemoLabel({10, 270, 120, 26}, demoPriceText(goods.price), Font::boldSystem(22), demoRed()));
        view()->addSubview(makeDemoLabel({10, 300, width - 20, 60},
                                         "开抢前五分钟提醒你。价格以下单页为准，库存有限，先到先得。", Font::system(13),
                                         Color::darkGray(), 0));

        auto remind = makeDemoButton({10, 370, width - 20, 40}, "设置提醒");
        // The page's view owns the button and the button owns its handler, so a strong capture
        // would make the controller keep itself alive.
        std::weak_ptr<GoodsDetailController> weak = weakSelf<GoodsDetailController>();
        remind->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) {
                self->askToRemind();
            }
        });
        view()->addSubview(remind);

        navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("分享", BarButtonItem::Style::Plain, [weak] {
            if (auto self = weak.lock()) {
                self->askToShare();
            }
        }));
    }

    void askToRemind() {
        auto self = sharedSelf<GoodsDetailController>();
        auto alert = std::make_shared<AlertView>("温馨提示", "开抢前5分钟会提醒你，确定设置提醒吗？",
                                                 std::static_pointer_cast<AlertViewDelegate>(self), "取消",
                                                 std::vector<std::string>{"确定"});
        alert->show();
    }

    void askToShare() {
        auto self = sharedSelf<GoodsDetailController>();
        auto sheet = std::make_shared<ActionSheet>("分享到", std::static_pointer_cast<ActionSheetDelegate>(self), "",
                                                   "", std::vector<std::string>{"微信好友", "朋友圈"});
        sheet->addButtonWithTitle("复制链接");
        // The cancel button is marked by the index that adding it returned, so the mark stays
        // right when more buttons are added before it.
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle("取消"));
        sheet->showInView(view());
    }

private:
    int m_index;
};

class GoodsListController : public ViewController {
public:
    void viewDidLoad() override {
        setTitle("今日特价");
        setEdgesForExtendedLayout(RectEdge::None);
        view()->setBackgroundColor(Color::white());
        double width = view()->bounds().width();
        for (int i = 0; i < static_cast<int>(Goods.size()); ++i) {
            // Row i starts at i * 50, so the ten rows fill 500 points. They are plain subviews of
            // the page, without a table.
            auto row = makeGoodsRow({0, i * 50.0, width, 50}, i);
            std::weak_ptr<ViewController> weak = weak_from_this();
            // The index is captured by value because the loop has ended long before a tap arrives.
            row->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, i](GestureRecognizer&) {
                if (auto self = weak.lock()) {
                    if (auto nav = self->navigationController()) {
                        nav->pushViewController(std::make_shared<GoodsDetailController>(i), true);
                    }
                }
            }));
            view()->addSubview(row);
        }
    }
};

} // namespace

// Draws a picture from the size and seed alone, so equal arguments give equal pictures and no
// image files are needed.
ImagePtr makeDemoPicture(Size size, int seed) {
    Canvas canvas(size, 2);
    // Steps through the hues and wraps below 1: seed 3 gives 0.411, and seed 8 gives 1.096, which
    // becomes 0.096.
    double hue = std::fmod(seed * 0.137, 1.0);
    // The three channels follow one sine, shifted by about a third of a turn each, and stay
    // between 0.15 and 0.95. Seed 0 gives roughly 0.55 red, 0.90 green and 0.20 blue.
    Color base(0.55 + 0.4 * std::sin(hue * 6.28), 0.55 + 0.4 * std::sin(hue * 6.28 + 2.1),
               0.55 + 0.4 * std::sin(hue * 6.28 + 4.2));
    canvas.setFillColor(base);
    canvas.fillRect({0, 0, size.width, size.height});
    canvas.setFillColor(Color::white().withAlpha(0.6));
    canvas.fillEllipse({size.width * 0.15, size.height * 0.2, size.width * 0.45, size.height * 0.6});
    canvas.setFillColor(base.withAlpha(1).withAlpha(0.8));
    canvas.fillRoundedRect({size.width * 0.5, size.height * 0.45, size.width * 0.4, size.height * 0.4}, 4);
    canvas.setStrokeColor(Color::white());
    canvas.setLineWidth(1.5);
    canvas.strokeLine({0, size.height - 1}, {size.width, 1});
    return canvas.makeImage();
}

const Color& demoRed() {
    static const Color red = Color::fromRGB(228, 44, 49);
    return red;
}

// Two decimals are always written, so 39.9 becomes "¥39.90". snprintf cuts a text that would
// overrun the buffer.
std::string demoPriceText(double price) {
    char text[32];
    std::snprintf(text, sizeof text, "¥%.2f", price);
    return text;
}

std::shared_ptr<Label> makeDemoLabel(const Rect& frame, const std::string& text, const Font& font, const Color& color,
                                     int lines) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    // Labels of more than one line break between characters, which suits Chinese titles that have
    // no spaces to break at.
    if (lines != 1) {
        label->setLineBreakMode(LineBreakMode::CharWrap);
    }
    return label;
}

std::shared_ptr<ChromeButton> makeDemoButton(const Rect& frame, const std::string& title) {
    TextStyle style;
    style.font = Font::boldSystem(16);
    style.color = Color::white();
    style.alignment = TextAlignment::Center;
    auto button = std::make_shared<ChromeButton>(title, style, "DemoButton");
    button->setFrame(frame);
    button->setBackgroundColor(demoRed());
    button->setCornerRadius(4);
    button->setHighlightColor(Color::fromWhite(0, 0.15));
    return button;
}

// Lays out a row for a height of 50, with the shop name hung on the right edge and the rest on the
// left. At a width of 320 the shop starts at 210, clear of the old price that ends at 200; below
// 310 the two frames would overlap.
std::shared_ptr<View> makeGoodsRow(const Rect& frame, const GoodsRowContent& goods) {
    auto row = std::make_shared<View>(frame);
    row->setBackgroundColor(Color::white());
    double width = frame.width();

    auto picture = std::make_shared<ImageView>(Rect{10, 5, 40, 40});
    // The tag lets the feed's cell find this view and fill it once the server's picture arrives.
    // Until then the grey background shows.
    picture->setTag(GoodsRowPictureTag);
    picture->setImage(goods.picture);
    picture->setBackgroundColor(Color::fromWhite(0.93));
    picture->setCornerRadius(4);
    picture->setClipsToBounds(true);
    row->addSubview(picture);

    row->addSubview(makeDemoLabel({58, 3, width - 68, 28}, goods.title, Font::system(12), Color::black(), 2));
    row->addSubview(makeDemoLabel({58, 30, 70, 18}, demoPriceText(goods.price), Font::boldSystem(15), demoRed()));

    // Zero or less means there is no old price to strike out.
    if (goods.oldPrice > 0) {
        AttributedString old(demoPriceText(goods.oldPrice));
        old.setStrikethrough(true, 0, old.length());
        auto oldPrice = makeDemoLabel({130, 31, 70, 16}, "", Font::system(11), Color::gray());
        oldPrice->setAttributedText(old);
        row->addSubview(oldPrice);
    }

    auto shop = makeDemoLabel({width - 110, 31, 100, 16}, goods.shop, Font::system(11), Color::gray());
    shop->setTextAlignment(TextAlignment::Right);
    row->addSubview(shop);

    // A half-point line inside the bottom edge: in a row 50 high it lies at 49.5, so the next row
    // does not cover it.
    auto line = std::make_shared<View>(Rect{10, frame.height() - 0.5, width - 10, 0.5});
    line->setBackgroundColor(Color::fromWhite(0.85));
    row->addSubview(line);
    return row;
}

std::shared_ptr<View> makeGoodsRow(const Rect& frame, int index) {
    // The index wraps around the samples, while the picture seed does not: index 12 shows the
    // texts of entry 2 with the picture of seed 12.
    const DemoGoods& goods = Goods[static_cast<std::size_t>(index) % Goods.size()];
    return makeGoodsRow(
        frame, GoodsRowContent{goods.title, goods.shop, goods.price, goods.oldPrice, makeDemoPicture({40, 40}, index)});
}

std::shared_ptr<ViewController> makeSampleGoodsScreen() {
    return std::make_shared<GoodsListController>();
}

bool DemoAppDelegate::didFinishLaunching(Application& application, const kit::Value&) {
    application.setStatusBarStyle(StatusBarStyle::LightContent);
    m_window = std::make_shared<Window>();
    m_window->setBackgroundColor(demoRed());
    std::shared_ptr<ViewController> first;
    if (m_start == DemoStart::ServerFeed) {
        first = std::make_shared<DemoFeedController>();
    } else {
        first = makeSampleGoodsScreen();
    }
    // The bar is styled before the window is made visible, so the first frame already has the red
    // bar and white title.
    m_nav = std::make_shared<NavigationController>(first);
    auto& bar = m_nav->navigationBar();
    bar.setBarTintColor(demoRed());
    bar.setTranslucent(false);
    bar.setTintColor(Color::white());
    TitleTextAttributes title;
    title.color = Color::white();
    title.font = Font::system(20);
    bar.setTitleTextAttributes(title);
    m_window->setRootViewController(m_nav);
    m_window->makeKeyAndVisible();
    return true;
}

namespace {

// How long the walk waits, in real time, for the server's goods and pictures.
constexpr double FeedWaitSeconds = 5;

// The server's goods as they first show, once loaded, and the page of one without a web page.
void walkFeed(Host& host, const std::function<void(const std::string&)>& picture) {
    auto delegate = std::dynamic_pointer_cast<DemoAppDelegate>(host.delegate());
    auto nav = delegate ? delegate->nav() : nullptr;
    auto feed = nav ? std::dynamic_pointer_cast<DemoFeedController>(nav->topViewController()) : nullptr;
    // When the app was started on the samples the cast gives null, and pictures 01 to 03 are
    // skipped.
    if (!feed) {
        return;
    }
    // Taken before the loop runs below, while the request is normally still pending and the
    // spinner shows.
    picture("01-feed-loading");
    // Ends early once the first goods and the visible pictures show. A failed load ends it too,
    // since showMessage empties the goods. Otherwise the wait gives up after FeedWaitSeconds, and
    // the next picture shows whatever is on screen.
    host.context().loop().runUntil(
        [&] {
            if (feed->isLoading()) {
                return false;
            }
            // Asking what shows lays the list out, so its rows have cells to check.
            return feed->goods().empty() || (host.isShowing(feed->goods().front()->title) && feed->picturesShown());
        },
        FeedWaitSeconds);
    picture("02-goods-feed");

    for (const auto& goods : feed->goods()) {
        // Goods with a server page would open a web view, so they are passed over. The first one
        // without is visited and ends the loop; if there is none, picture 03 is not made.
        if (DemoFeedGoodsController::serverPageOf(*goods).empty()) {
            host.tapText(goods->title);
            host.advance(NavigationController::TransitionDuration);
            // The large picture is fetched only when the page opens, so the walk waits until an
            // image view holds an image or the time is up.
            host.context().loop().runUntil([&] { return host.find<ImageView>() && host.find<ImageView>()->image(); },
                                           FeedWaitSeconds);
            picture("03-feed-goods-page");
            // The back button carries the title of the screen below, so tapping the feed's title
            // returns to it.
            host.tapText(DemoFeedController::Title);
            host.advance(NavigationController::TransitionDuration);
            break;
        }
    }
}

} // namespace

std::vector<std::filesystem::path> walkDemo(Host& host, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> written;
    auto picture = [&](const std::string& name) {
        auto file = folder / (name + ".png");
        // Only files that were really written are reported; a failed write leaves a gap in the
        // list and the walk goes on.
        if (host.writeScreen(file)) {
            written.push_back(file);
        }
    };
    walkFeed(host, picture);

    host.tapText(DemoFeedController::SamplesTitle);
    host.advance(NavigationController::TransitionDuration);
    picture("04-goods-list");

    host.tapText(Goods[0].title);
    host.advance(NavigationController::TransitionDuration);
    picture("05-goods-detail");

    host.tapText("设置提醒");
    picture("06-remind-alert");
    // Closes the alert, which would otherwise cover the page in the pictures that follow.
    host.tapText("确定");

    // Added to the window itself, so the half-black layer darkens the navigation bar as well as
    // the page. It is removed after its picture so that the later ones keep their normal colours.
    auto night = std::make_shared<View>(host.window()->bounds());
    night->setBackgroundColor(Color::black().withAlpha(0.5));
    night->setUserInteractionEnabled(false);
    host.window()->addSubview(night);
    picture("07-night-mode");
    night->removeFromSuperview();

    host.tapText("分享");
    picture("08-share-sheet");
    host.tapText("取消");

    // This is the sample list's title on the back button, so the walk ends on that list and not on
    // the feed.
    host.tapText("今日特价");
    host.advance(NavigationController::TransitionDuration);
    picture("09-back-to-list");
    return written;
}

} // namespace headless
