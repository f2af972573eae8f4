/*
 * Lays out recent searches above a grid of hot-search tiles inside one scroll view, in a short or
 * a full form. The type must be set before the data, because the setters read it to choose the
 * parts, and the records before the tiles, because the tiles start at the bottom of the head. A
 * change in the stored history rebuilds the head and only moves the tiles. Taps lead out of the
 * view: to the search screen, to the results of a record, or to the screen with the whole list.
 */
#include "HotSearchView.h"

#include "feeds/search/HotSearchController.h"
#include "feeds/search/SearchBarParts.h"
#include "feeds/search/SearchItemView.h"
#include "feeds/search/SearchOpening.h"
#include "store/SearchHistory.h"
#include "widgets/BundlePicture.h"
#include "widgets/UILabel_Utils.h"

#include "kit/base/AppContext.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

#include <algorithm>

using namespace kit::ui;

namespace {

// The record row divides its width by a literal 4, so the two numbers have to change together.
constexpr size_t MostRecords = 4;
constexpr size_t ShortBlockTiles = 3;
constexpr double SearchBoxHeight = 50;
// Under each tile's picture: its name and count.
constexpr double TileTextHeight = 48;

Color rgb(int r, int g, int b) {
    return Color::fromRGB(r, g, b);
}

std::shared_ptr<Label> colouredLabel(const Rect& frame, const std::string& text, double size, const Color& color) {
    auto made = UILabel_Utils::defLabelWithFrame(frame, Font::system(size));
    made->setText(text);
    made->setTextColor(color);
    return made;
}

} // namespace

// Instances should come from here: the constructor alone leaves m_scrollView null, which the
// setters use unchecked. The observer also needs a weak pointer, which exists only once a
// shared_ptr owns the view.
std::shared_ptr<HotSearchView> HotSearchView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<HotSearchView>(frame);
    view->buildScrollView();
    std::weak_ptr<HotSearchView> weak = view;
    view->m_recordsObserver = kit::AppContext::current().notifications().addObserver(
        SearchHistory::ChangeNotification, [weak](const kit::Notification& notification) {
            const auto* object = notification.objectAs<std::string>();
            auto self = weak.lock();
            // The notification can carry another object, so only one naming the search history
            // causes a reload.
            if (self && object && *object == SearchHistory::ChangeObject) {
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

void HotSearchView::setShowBgImage(bool show) {
    if (!show) {
        return;
    }
    double screenWidth = Screen::current().applicationFrame().width();
    ImagePtr picture = bundlePicture(screenWidth == 375 ? "recommend_bg_image_6.png" : "recommend_bg_image.png");
    // If the picture can't be loaded, the size is zero and the backdrop takes no room.
    Size size = picture ? picture->size() : Size{};
    // Above the content: it shows only while the block is pulled down.
    auto backdrop =
        std::make_shared<ImageView>(Rect{(screenWidth - size.width) / 2, -size.height, size.width, size.height});
    backdrop->setImage(picture);
    m_scrollView->addSubview(backdrop);
}

void HotSearchView::setRecordsArray(FootprintsModel::List records) {
    m_recordsArray = std::move(records);
    if (m_controllerType == FullBlock) {
        // The box comes before the head, since buildHead takes its top from the search field, and
        // it is built even when there are no records.
        buildSearchBox();
    }
    if (!m_recordsArray.empty()) {
        buildHead();
    }
}

void HotSearchView::buildSearchBox() {
    // The box is made once and stays when the head is rebuilt.
    if (m_searchBox) {
        return;
    }
    double width = bounds().width();
    m_searchBox = std::make_shared<View>(Rect{0, 0, width, SearchBoxHeight});
    m_searchBox->setBackgroundColor(Color::white());
    std::weak_ptr<HotSearchView> weak = weakSelf<HotSearchView>();
    m_searchText = search_bar::makeSearchField(
        {10, 10, width - 20, 30}, weak,
        [weak] {
            if (auto self = weak.lock()) {
                self->searchAction();
            }
        },
        "home_search.png");
    m_searchText->setTextColor(rgb(255, 179, 181));
    m_searchBox->addSubview(m_searchText);
    m_scrollView->addSubview(m_searchBox);
}

const std::shared_ptr<TextField>& HotSearchView::textField() {
    // Kept in a member, so the same box is put into each new head when updateSearchRecords
    // replaces the old one.
    if (m_textField) {
        return m_textField;
    }
    const Color blue = rgb(76, 180, 212);
    // Placed from the screen's width rather than the view's: 120 from the right edge and 100 wide,
    // which leaves a margin of 20.
    m_textField = std::make_shared<TextField>(Rect{Screen::current().applicationFrame().width() - 120, 6, 100, 20});
    m_textField->setDelegate(weakSelf<HotSearchView>());
    m_textField->setCornerRadius(10);
    m_textField->setClipsToBounds(true);
    m_textField->setText(SmallBoxText);
    m_textField->setBackgroundColor(blue);
    m_textField->setTextColor(Color::white());
    m_textField->setFont(Font::system(12));
    m_textField->setReturnKeyType(ReturnKeyType::Search);
    m_textField->setEnablesReturnKeyAutomatically(true);
    m_textField->setClearButtonMode(TextFieldViewMode::WhileEditing);

    double height = m_textField->bounds().height();
    auto left = std::make_shared<View>(Rect{0, 0, 20, height});
    left->setBackgroundColor(blue);
    auto magnifier = Button::make(ButtonType::Custom, {6, 0.5, 15, height});
    magnifier->setImage(bundlePicture("hotSearch.png"), ControlState::Normal);
    std::weak_ptr<HotSearchView> weak = weakSelf<HotSearchView>();
    magnifier->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->searchAction();
        }
    });
    left->addSubview(magnifier);
    m_textField->setLeftView(left);
    m_textField->setLeftViewMode(TextFieldViewMode::Always);
    return m_textField;
}

// Where the tiles begin. Without a head that is the bottom of the search box in the full block and
// 0 otherwise.
double HotSearchView::headBottom() const {
    if (m_headView) {
        return m_headView->frame().maxY();
    }
    return m_controllerType == FullBlock ? SearchBoxHeight : 0;
}

void HotSearchView::buildHead() {
    double width = bounds().width();
    // In the full block the field ends at 10 + 30 = 40, so the head starts there, over the last 10
    // of the box's 50. In the short block there is no such field and the head starts at 0.
    double top = m_searchText ? m_searchText->frame().maxY() : 0;
    m_headView = std::make_shared<View>(Rect{0, top, width, 0});
    m_headView->setBackgroundColor(Color::white());
    if (m_controllerType == ShortBlock) {
        m_headView->addSubview(textField());
    }
    m_descLabel = colouredLabel({10, 6, 120, 20}, RecordsHead, 12, rgb(123, 123, 123));
    m_headView->addSubview(m_descLabel);
    buildRecordRow(m_descLabel->frame().maxY() + 10);
    m_titleLabel = colouredLabel({10, m_recordView->frame().maxY() + 6, 100, 20},
                                 m_controllerType == ShortBlock ? "热搜宝贝" : "全部热搜宝贝", 12, rgb(123, 123, 123));
    m_headView->addSubview(m_titleLabel);
    // The height is known only now, after the parts are stacked: label 6 to 26, record row 36 to
    // 76, title 82 to 102. The head is thus 102 high and ends at 142 in the full block.
    m_headView->setFrame({0, top, width, m_titleLabel->frame().maxY()});
    m_scrollView->addSubview(m_headView);
}

// Shows the first records of the list in slots a quarter of the inner width each, however few
// there are. At a width of 320 a slot is 75, so two records make a row of 150. Needs m_headView,
// to which the row is added.
void HotSearchView::buildRecordRow(double top) {
    size_t n = std::min(m_recordsArray.size(), MostRecords);
    double slot = (bounds().width() - 20) / 4;
    m_recordView = std::make_shared<View>(Rect{10, top, slot * double(n), 40});
    m_recordView->setBackgroundColor(rgb(247, 247, 247));
    m_recordView->setBorderWidth(0.5);
    m_recordView->setBorderColor(rgb(228, 228, 228));
    std::weak_ptr<HotSearchView> weak = weakSelf<HotSearchView>();
    for (size_t i = 0; i < n; ++i) {
        // Half a point narrower than its slot, which leaves room for the dividing line that
        // follows each button but the last.
        auto button = Button::make(ButtonType::Custom, {slot * double(i), 0, slot - 0.5, 40});
        // The tag carries the record's index to recordAction.
        button->setTag(int64_t(i));
        button->setTitle(m_recordsArray[i]->fpName, ControlState::Normal);
        button->setTitleColor(rgb(52, 52, 52), ControlState::Normal);
        button->titleLabel()->setFont(Font::system(14));
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& tapped) {
            if (auto self = weak.lock()) {
                self->recordAction(tapped.tag());
            }
        });
        m_recordView->addSubview(button);
        if (i + 1 < n) {
            auto line = std::make_shared<View>(Rect{button->frame().maxX(), 0, 0.5, 40});
            line->setBackgroundColor(rgb(228, 228, 228));
            m_recordView->addSubview(line);
        }
    }
    m_headView->addSubview(m_recordView);
}

double HotSearchView::getContentHeight() const {
    if (m_controllerType != FullBlock) {
        return bounds().height();
    }
    // Adding 2 before dividing by 3 rounds up to whole rows. With 7 items at a width of 320 there
    // are 3 rows of 151.33 each, so the height is 454 + 156 = 610, or 534 without records.
    double rows = double((m_searchArray.size() + 2) / 3);
    double height = rows * ((bounds().width() - 40) / 3 + 58) + 156;
    return m_recordsArray.empty() ? height - 76 : height;
}

void HotSearchView::setSearchArray(kit::Value items) {
    // Anything but an array is stored as an empty one, so the counting and indexing below always
    // work on a list. It is stored before the height is asked for, which depends on the number of
    // items.
    m_searchArray = items.is_array() ? std::move(items) : kit::Value::array();
    m_scrollView->setContentSize({0, getContentHeight()});
    buildTiles();
}

void HotSearchView::buildTiles() {
    // Taking the old container out removes its tiles and link with it, so a second call replaces
    // the grid instead of adding to it.
    if (m_searchView) {
        m_searchView->removeFromSuperview();
    }
    m_tiles.clear();
    m_searchView = std::make_shared<View>(Rect{});
    m_searchView->setBackgroundColor(Color::white());
    // Sizes the container first, because buildMoreLink measures from its bottom edge.
    placeSearchView();
    size_t shown = m_searchArray.size();
    if (m_controllerType != FullBlock) {
        shown = std::min(ShortBlockTiles, shown);
    }
    // Three tiles and four gaps of 10 fill the width.
    double side = (bounds().width() - 40) / 3;
    std::weak_ptr<HotSearchView> weak = weakSelf<HotSearchView>();
    for (size_t i = 0; i < shown; ++i) {
        // The step between rows is 10 more than a tile's height, which makes the gap. At a width
        // of 320, item 4 falls in column 1 of row 1, at x 113.33 and y 156.33.
        Rect frame{(side + 10) * double(i % 3) + 10, (side + 58) * double(i / 3) + 5, side, side + TileTextHeight};
        auto tile = SearchItemView::initWithFrame(frame);
        tile->setSearchDic(m_searchArray[i]);
        // Gives the tile a way to have the recent searches read again. The view owns its tiles, so
        // the capture is weak.
        tile->setUpdateRecords([weak] {
            if (auto self = weak.lock()) {
                self->updateSearchRecords();
            }
        });
        m_searchView->addSubview(tile);
        m_tiles.push_back(tile);
    }
    if (m_controllerType == ShortBlock) {
        buildMoreLink();
    }
    m_scrollView->addSubview(m_searchView);
}

void HotSearchView::buildMoreLink() {
    // Keeps a strip of 40 at the container's bottom for the link; placeSearchView repeats this sum
    // when the container is resized, so change both together.
    double lineY = m_searchView->bounds().height() - 40;
    m_line = std::make_shared<Label>(Rect{0, lineY, bounds().width(), 0.5});
    m_line->setBackgroundColor(rgb(228, 228, 228));
    m_searchView->addSubview(m_line);
    m_moreLabel = colouredLabel({0, m_line->frame().maxY(), Screen::current().applicationFrame().width(), 40}, MoreLink,
                                14, rgb(85, 85, 85));
    m_moreLabel->setBackgroundColor(Color::white());
    m_moreLabel->setUserInteractionEnabled(true);
    std::weak_ptr<HotSearchView> weak = weakSelf<HotSearchView>();
    m_moreLabel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) {
            self->moreTapAction();
        }
    }));
    m_searchView->addSubview(m_moreLabel);
}

// The tiles' part from the head's bottom (or the search box's) to the end of the content.
void HotSearchView::placeSearchView() {
    double top = headBottom();
    // A head that reaches past the content height gives a container of height 0 instead of a
    // negative one. In a short block 300 high with a head of 102, the container gets 198.
    m_searchView->setFrame({0, top, bounds().width(), std::max(0.0, getContentHeight() - top)});
    // Both are null on the first layout, when the container is placed before the link is built.
    if (m_line && m_moreLabel) {
        double lineY = m_searchView->bounds().height() - 40;
        m_line->setFrame({0, lineY, bounds().width(), 0.5});
        m_moreLabel->setFrame({0, m_line->frame().maxY(), Screen::current().applicationFrame().width(), 40});
    }
}

void HotSearchView::updateSearchRecords() {
    m_recordsArray = SearchHistory::entries();
    if (m_headView) {
        m_headView->removeFromSuperview();
        // Must be cleared even if no new head follows: headBottom reads this pointer, and with an
        // empty history the tiles have to move up to where the head began or the box ends.
        m_headView.reset();
        m_recordView.reset();
    }
    // Having records or not changes the height of the full block, so it is worked out again from
    // the list just loaded.
    m_scrollView->setContentSize({0, getContentHeight()});
    if (!m_recordsArray.empty()) {
        buildHead();
    }
    if (m_searchView) {
        // Comes after buildHead, whose new bottom edge decides where the tiles start. The tiles
        // themselves are kept.
        placeSearchView();
    }
}

void HotSearchView::searchAction() {
    search_opening::openSearchScreen();
}

bool HotSearchView::textFieldShouldBeginEditing(TextField&) {
    searchAction();
    // Refusing the edit keeps the field from taking focus; the tap has already opened the search
    // screen.
    return false;
}

void HotSearchView::recordAction(int64_t index) {
    // The index comes from a button made when the row was built, so one that no longer fits the
    // current list is ignored.
    if (index < 0 || size_t(index) >= m_recordsArray.size()) {
        return;
    }
    search_opening::openResults(m_recordsArray[size_t(index)]);
}

void HotSearchView::moreTapAction() {
    auto screen = std::make_shared<HotSearchController>();
    // Hands over the full list, not just the three tiles shown here.
    screen->setSearchArray(m_searchArray);
    search_opening::push(screen);
    kit::AnalyticsClient::shared()->event(MoreEvent);
}
