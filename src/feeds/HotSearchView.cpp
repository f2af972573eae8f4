#include "HotSearchView.h"

#include "store/RecordFields.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/UILabel_Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"

#include <algorithm>

using namespace kit::ui;

namespace {

constexpr size_t MostRecords = 4;

Color rgb(int r, int g, int b) {
    return Color::fromRGB(r, g, b);
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text, double size, const Color& color) {
    auto made = UILabel_Utils::defLabelWithFrame(frame, Font::system(size));
    made->setText(text);
    made->setTextColor(color);
    return made;
}

// One hot word: its picture, its name and how often it was searched.
std::shared_ptr<View> makeTile(const Rect& frame, const kit::Value& item) {
    double w = frame.width();
    auto tile = std::make_shared<View>(frame);
    tile->setBackgroundColor(Color::white());
    tile->setBorderWidth(0.5);
    tile->setBorderColor(rgb(232, 232, 232));
    auto picture = std::make_shared<ImageView>(Rect{0, 0, w, w});
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    tile->addSubview(picture);
    auto found = [&item](const char* key) {
        return item.is_object() && item.contains(key) ? &item[key] : nullptr;
    };
    std::string url;
    replyRule::keep(url, found("image_url"));
    UIImageView_WebCache::setImageWithURL(picture, url, nullptr);
    auto line = std::make_shared<View>(Rect{0, w, w, 0.5});
    line->setBackgroundColor(rgb(228, 228, 228));
    tile->addSubview(line);
    std::string name;
    int64_t nums = 0;
    replyRule::keep(name, found("name"));
    replyRule::keep(nums, found("nums"));
    auto title = label({0, w + 9, w, 15}, name, 12, rgb(52, 52, 52));
    title->setNumberOfLines(1);
    title->setTextAlignment(TextAlignment::Center);
    title->setLineBreakMode(LineBreakMode::TruncateTail);
    tile->addSubview(title);
    auto count = label({0, w + 27, w, 15}, HotSearchView::countText(nums), 10, rgb(153, 153, 153));
    count->setTextAlignment(TextAlignment::Center);
    tile->addSubview(count);
    return tile;
}

} // namespace

std::shared_ptr<HotSearchView> HotSearchView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<HotSearchView>(frame);
    view->buildScrollView();
    std::weak_ptr<HotSearchView> weak = view;
    view->m_recordsObserver = kit::AppContext::current().notifications().addObserver(
        "reloadCollectionView", [weak](const kit::Notification& notification) {
            const auto* object = notification.objectAs<std::string>();
            auto self = weak.lock();
            if (self && object && *object == "mineView_records") {
                self->updateSearchRecords();
            }
        });
    return view;
}

HotSearchView::HotSearchView(const Rect& frame) : View(frame) {}

void HotSearchView::buildScrollView() {
    m_scrollView = std::make_shared<ScrollView>(bounds());
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setAlwaysBounceVertical(true);
    addSubview(m_scrollView);
}

std::string HotSearchView::countText(int64_t nums) {
    if (nums < 10000) {
        return "搜索" + std::to_string(nums) + "次";
    }
    return "搜索" + std::to_string(nums / 10000) + "." + std::to_string(nums % 10000 / 1000) + "万次";
}

void HotSearchView::setShowBgImage(bool show) {
    if (!show) {
        return;
    }
    double screenWidth = Screen::current().applicationFrame().width();
    ImagePtr picture = bundlePicture(screenWidth == 375 ? "recommend_bg_image_6.png" : "recommend_bg_image.png");
    Size size = picture ? picture->size() : Size{};
    auto backdrop =
        std::make_shared<ImageView>(Rect{(screenWidth - size.width) / 2, -size.height, size.width, size.height});
    backdrop->setImage(picture);
    m_scrollView->addSubview(backdrop);
}

void HotSearchView::setRecordsArray(FootprintsModel::List records) {
    m_recordsArray = std::move(records);
    if (m_controllerType == 2) {
        buildSearchBox();
    }
    if (!m_recordsArray.empty()) {
        buildHead();
    }
}

void HotSearchView::buildSearchBox() {
    if (m_searchBox) {
        return;
    }
    double width = bounds().width();
    m_searchBox = std::make_shared<View>(Rect{0, 0, width, 50});
    m_searchBox->setBackgroundColor(Color::white());
    auto field = std::make_shared<TextField>(Rect{10, 10, width - 20, 30});
    field->setCornerRadius(6);
    field->setClipsToBounds(true);
    field->setPlaceholder(Placeholder);
    field->setBackgroundColor(rgb(242, 242, 242));
    field->setTextColor(rgb(255, 179, 181));
    auto leftView = std::make_shared<View>(Rect{0, 0, 25, 30});
    leftView->setBackgroundColor(rgb(242, 242, 242));
    auto magnifier = Button::make(ButtonType::Custom, {5, 0, 15, 30});
    magnifier->setImage(bundlePicture("home_search.png"), ControlState::Normal);
    leftView->addSubview(magnifier);
    field->setLeftView(leftView);
    field->setLeftViewMode(TextFieldViewMode::Always);
    m_searchBox->addSubview(field);
    m_scrollView->addSubview(m_searchBox);
}

double HotSearchView::headBottom() const {
    if (m_headView) {
        return m_headView->frame().maxY();
    }
    return m_controllerType == 2 ? 50 : 0;
}

void HotSearchView::buildHead() {
    double width = bounds().width();
    double top = m_searchBox ? 40 : 0;
    m_headView = std::make_shared<View>(Rect{0, top, width, 0});
    m_headView->setBackgroundColor(Color::white());
    auto caption = label({10, 6, 120, 20}, RecordsHead, 12, rgb(123, 123, 123));
    m_headView->addSubview(caption);
    size_t n = std::min(m_recordsArray.size(), MostRecords);
    double slot = (width - 20) / 4;
    auto row = std::make_shared<View>(Rect{10, caption->frame().maxY() + 10, slot * double(n), 40});
    row->setBackgroundColor(rgb(247, 247, 247));
    row->setBorderWidth(0.5);
    row->setBorderColor(rgb(228, 228, 228));
    for (size_t i = 0; i < n; ++i) {
        auto button = Button::make(ButtonType::Custom, {slot * double(i), 0, slot - 0.5, 40});
        button->setTag(int64_t(i));
        button->setTitle(m_recordsArray[i]->fpName, ControlState::Normal);
        button->setTitleColor(rgb(52, 52, 52), ControlState::Normal);
        button->titleLabel()->setFont(Font::system(14));
        row->addSubview(button);
        if (i + 1 < n) {
            auto line = std::make_shared<View>(Rect{button->frame().maxX(), 0, 0.5, 40});
            line->setBackgroundColor(rgb(228, 228, 228));
            row->addSubview(line);
        }
    }
    m_headView->addSubview(row);
    auto title = label({10, row->frame().maxY() + 6, 100, 20}, m_controllerType == 1 ? "热搜宝贝" : "全部热搜宝贝", 12,
                       rgb(123, 123, 123));
    m_headView->addSubview(title);
    m_headView->setFrame({0, top, width, title->frame().maxY()});
    m_scrollView->addSubview(m_headView);
}

double HotSearchView::contentHeight() const {
    if (m_controllerType != 2) {
        return bounds().height();
    }
    double rows = double((m_searchArray.size() + 2) / 3);
    double height = rows * ((bounds().width() - 40) / 3 + 58) + 156;
    return m_recordsArray.empty() ? height - 76 : height;
}

void HotSearchView::setSearchArray(kit::Value items) {
    m_searchArray = items.is_array() ? std::move(items) : kit::Value::array();
    m_scrollView->setContentSize({0, contentHeight()});
    buildTiles();
}

void HotSearchView::buildTiles() {
    if (m_searchView) {
        m_searchView->removeFromSuperview();
    }
    double width = bounds().width();
    double top = headBottom();
    m_searchView = std::make_shared<View>(Rect{0, top, width, std::max(0.0, contentHeight() - top)});
    m_searchView->setBackgroundColor(Color::white());
    size_t shown = m_controllerType == 2 ? m_searchArray.size() : std::min<size_t>(3, m_searchArray.size());
    double side = (width - 40) / 3;
    for (size_t i = 0; i < shown; ++i) {
        Rect frame{(side + 10) * double(i % 3) + 10, (side + 58) * double(i / 3) + 5, side, side + 48};
        m_searchView->addSubview(makeTile(frame, m_searchArray[i]));
    }
    if (m_controllerType == 1) {
        double lineY = m_searchView->bounds().height() - 40;
        auto line = std::make_shared<View>(Rect{0, lineY, width, 0.5});
        line->setBackgroundColor(rgb(228, 228, 228));
        m_searchView->addSubview(line);
        auto more =
            label({0, lineY + 0.5, Screen::current().applicationFrame().width(), 40}, MoreLink, 14, rgb(85, 85, 85));
        more->setBackgroundColor(Color::white());
        m_searchView->addSubview(more);
    }
    m_scrollView->addSubview(m_searchView);
}

void HotSearchView::updateSearchRecords() {
    m_recordsArray = FootprintsModel::getFpModelsArray().value_or(FootprintsModel::List{});
    if (m_headView) {
        m_headView->removeFromSuperview();
        m_headView.reset();
    }
    m_scrollView->setContentSize({0, contentHeight()});
    if (!m_recordsArray.empty()) {
        buildHead();
    }
    if (m_searchView) {
        double top = headBottom();
        m_searchView->setFrame({0, top, bounds().width(), std::max(0.0, contentHeight() - top)});
    }
}
