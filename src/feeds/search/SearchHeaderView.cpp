/*
 * Shows hot keywords as buttons that flow over lines, first from a cached list and then from the
 * server's reply. `reloadView` lays out the first four lines and offers a "more" button when
 * keywords are left over; `moreBtnAction` carries on from the last button placed. Both move a
 * `Pen` through `place` and end in `setHeights`, so the header's height follows its content. The
 * block `m_selectFpModel` has two uses: with a keyword it reports a tap, with null it tells the
 * owner that the layout may have changed.
 */
#include "SearchHeaderView.h"

#include "SearchBtn.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/ArchivedLists.h"
#include "store/StorePaths.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double ButtonGap = 5;
// Lines are counted from 0, so 3 is the fourth.
constexpr int LastLine = 3;
// The fourth line keeps this much room for "更多".
constexpr double MoreRoom = 60;
constexpr int MostFurtherLines = 10;

std::filesystem::path cacheFile() {
    return storeLibraryPath() / SearchHeaderView::CacheFile;
}

// A field the item lacks keeps the value the new model came with.
std::shared_ptr<FootprintsModel> keywordOf(const kit::Value& item) {
    auto keyword = FootprintsModel::initFootprintsModel();
    keyword->fpID = kit::readInteger(item, "id", keyword->fpID);
    keyword->fpName = kit::readText(item, "name", keyword->fpName);
    const kit::Value* isSearch = kit::member(item, "is_search");
    // The kind changes only when `is_search` can be read as a flag: true makes an operation tag,
    // false a plain search. When it is missing, null or unreadable, the model's own kind stays.
    if (isSearch && !kit::isNull(isSearch)) {
        if (std::optional<bool> flag = kit::flagOf(*isSearch)) {
            keyword->fpCat = *flag ? SearchHeaderView::KindOperationTag : FootprintsModel::KindSearchText;
        }
    }
    keyword->fpDesc = kit::readText(item, "desc", keyword->fpDesc);
    return keyword;
}

} // namespace

// The order matters: `build` creates the content view that `reloadView` fills, and the cached
// keywords are on show before the request starts. The owner's block cannot be set yet, so this
// first layout is not reported; the owner can read the height from the returned header.
std::shared_ptr<SearchHeaderView> SearchHeaderView::initWithFrame(const Rect& frame) {
    auto header = std::make_shared<SearchHeaderView>(frame);
    header->build();
    header->m_fpArray = getHotKeyModelsArray().value_or(FootprintsModel::List{});
    header->reloadView();
    header->getHotKeywordsList();
    return header;
}

SearchHeaderView::SearchHeaderView(const Rect& frame) : View(frame) {}

void SearchHeaderView::build() {
    setBackgroundColor(Color::clear());
    m_contentView = std::make_shared<View>(bounds());
    m_contentView->setBackgroundColor(Color::white());
    addSubview(m_contentView);

    auto title = std::make_shared<Label>(Rect{20, 0, 100, 40});
    title->setBackgroundColor(Color::clear());
    title->setFont(Font::system(14));
    title->setTextColor(Color::fromRGB(123, 123, 123));
    title->setText(Title);
    m_contentView->addSubview(title);

    ImagePtr moreBackground = bundlePicture("search_more_bg.png");
    Size moreSize = moreBackground ? moreBackground->size() : Size{};
    // The top of 44 is only a start value; `showMore` moves the button to the lower edge of the
    // content whenever it shows it.
    m_moreBtn =
        Button::make(ButtonType::Custom, {bounds().width() - moreSize.width, 44, moreSize.width, moreSize.height});
    m_moreBtn->setBackgroundImage(moreBackground, ControlState::Normal);
    m_moreBtn->setTitle(MoreTitle, ControlState::Normal);
    m_moreBtn->titleLabel()->setFont(Font::system(13));
    m_moreBtn->setTitleColor(Color::fromRGB(228, 44, 49), ControlState::Normal);
    m_moreBtn->setImage(bundlePicture("search_more_pull.png"), ControlState::Normal);
    m_moreBtn->setTitleEdgeInsets({0, 1, 0, 8});
    m_moreBtn->setImageEdgeInsets({0, 58, 0, 1});
    std::weak_ptr<SearchHeaderView> weak = weakSelf<SearchHeaderView>();
    m_moreBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto header = weak.lock()) {
            header->moreBtnAction();
        }
    });
    // The button is added to the header and not to the content view. The content view sits at 0,
    // 0, so a position worked out from its height holds in both.
    addSubview(m_moreBtn);

    m_btmView = std::make_shared<ImageView>(Rect{});
    m_btmView->setBackgroundColor(Color::fromRGB(216, 216, 216));
    addSubview(m_btmView);
}

void SearchHeaderView::getHotKeywordsList() {
    MMHTTPRequest::Pairs pairs{{"page", "1"}, {"limit", "50"}, {"is_hot_only", "0"}};
    std::weak_ptr<SearchHeaderView> weak = weakSelf<SearchHeaderView>();
    m_hotKeywordsRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + HotKeywordsPath,
                                                                   MMHTTPRequest::pathForm(pairs), {}),
                               [weak](const MMReplyEnvelope& reply) {
                                   if (auto header = weak.lock()) {
                                       header->handleHotKeywords(reply);
                                   }
                               });
}

void SearchHeaderView::handleHotKeywords(const MMReplyEnvelope& reply) {
    // The server's error number says nothing here: a list under "data" is the keywords. A failed
    // request also reports back, so that the owner's loading view never stays over the history.
    const kit::Value* data = kit::member(reply.reply(), "data");
    // Without a list the keywords already shown, cached ones included, stay in place.
    if (data && data->is_array()) {
        m_fpArray = keywordsOf(*data);
        // An empty list clears the buttons but is not written, so the next header still starts
        // from the last keywords that were stored.
        keyedArchiverHotKeyModels(m_fpArray);
    }
    reloadView();
    if (m_selectFpModel) {
        m_selectFpModel(nullptr);
    }
}

FootprintsModel::List SearchHeaderView::keywordsOf(const kit::Value& items) {
    FootprintsModel::List keywords;
    for (const kit::Value& item : items) {
        // Entries that are not objects are left out, and the rest keep the server's order.
        if (item.is_object()) {
            keywords.push_back(keywordOf(item));
        }
    }
    return keywords;
}

std::optional<FootprintsModel::List> SearchHeaderView::getHotKeyModelsArray() {
    return readArchivedList<FootprintsModel>(cacheFile());
}

void SearchHeaderView::keyedArchiverHotKeyModels(const FootprintsModel::List& keywords) {
    if (!keywords.empty()) {
        writeArchivedList(keywords, cacheFile());
    }
}

std::shared_ptr<SearchBtn> SearchHeaderView::makeButton(const std::shared_ptr<FootprintsModel>& keyword) {
    auto button = SearchBtn::make();
    button->setFpModel(keyword);
    std::weak_ptr<SearchHeaderView> weak = weakSelf<SearchHeaderView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
        auto header = weak.lock();
        auto* tapped = dynamic_cast<SearchBtn*>(&sender);
        if (header && tapped) {
            header->clickSearchBtn(*tapped);
        }
    });
    return button;
}

// Places one button and moves the pen behind it, wrapping first if the button would cross the
// usable width. With 300 usable, a pen at 250 and a button of 60, 310 is too far, so the button
// starts the next line at x 10. The line step uses this button's own height, which relies on the
// buttons being equally high.
void SearchHeaderView::place(const std::shared_ptr<SearchBtn>& button, Pen& pen) {
    Size size = button->frame().size;
    if (pen.x + size.width > usableWidth()) {
        ++pen.line;
        pen.y += size.height + ButtonGap;
        pen.x = 10;
    }
    button->setFrame({pen.x, pen.y, size.width, size.height});
    m_contentView->addSubview(button);
    m_btnArray.push_back(button);
    pen.x += size.width + ButtonGap;
    pen.buttonHeight = size.height;
}

void SearchHeaderView::reloadView() {
    // Clearing the array alone would leave the old buttons in the content view, under the new
    // ones.
    for (const auto& button : m_btnArray) {
        button->removeFromSuperview();
    }
    m_btnArray.clear();
    Pen pen;
    for (const auto& keyword : m_fpArray) {
        auto button = makeButton(keyword);
        // Tested before placing, so that the last line keeps its room. With 300 usable the limit
        // is 240: a pen at 200 takes a button of 40 but stops at one of 50. Because this limit is
        // tighter than the wrapping limit in `place`, the loop never opens a fifth line.
        if (pen.line == LastLine && pen.x + button->frame().width() > usableWidth() - MoreRoom) {
            break;
        }
        place(button, pen);
    }
    // No `place` call has set the button height in this case, so a fixed 40 goes into the header's
    // height.
    if (m_btnArray.empty()) {
        pen.buttonHeight = 40;
    }
    setHeights(pen);
    // Fewer buttons than keywords means that the loop stopped early. This has to follow
    // `setHeights`, since `showMore` reads the content's new frame.
    showMore(m_btnArray.size() < m_fpArray.size());
}

void SearchHeaderView::moreBtnAction() {
    Pen pen;
    if (!m_btnArray.empty()) {
        Rect last = m_btnArray.back()->frame();
        // The pen resumes just behind the last button: one that ends at 70 puts the next at 75 if
        // it fits there, otherwise `place` wraps it.
        pen.x = last.maxX() + ButtonGap;
        pen.y = last.y();
        pen.buttonHeight = last.height();
    }
    // The placed buttons stand for the first keywords in order, so their count is the index of the
    // next one. The pen is a new one, so its line count does not include the lines already shown.
    for (size_t at = m_btnArray.size(); at < m_fpArray.size(); ++at) {
        place(makeButton(m_fpArray[at]), pen);
        // The test comes after the placing, so the button that opens this line is still added and
        // is the last one.
        if (pen.line == MostFurtherLines) {
            break;
        }
    }
    setHeights(pen);
    m_moreBtn->removeFromSuperview();
    m_btmView->removeFromSuperview();
    // Null reports the grown height and not a choice; the owner's block has to accept it.
    if (m_selectFpModel) {
        m_selectFpModel(nullptr);
    }
}

// The header is 10 points taller than its white content, which leaves a clear strip below. With
// the pen at 120 and buttons 30 high, the header gets 170 and the content 160.
void SearchHeaderView::setHeights(const Pen& pen) {
    Rect own = frame();
    setFrame({own.x(), own.y(), own.width(), pen.y + pen.buttonHeight + 20});
    m_contentView->setFrame({0, 0, own.width(), pen.y + pen.buttonHeight + 10});
}

void SearchHeaderView::showMore(bool show) {
    m_moreBtn->setHidden(!show);
    m_btmView->setHidden(!show);
    if (!show) {
        return;
    }
    Rect content = m_contentView->frame();
    Rect more = m_moreBtn->frame();
    m_moreBtn->setFrame({more.x(), content.height() - more.height(), more.width(), more.height()});
    // The line runs 2 points under the button's left edge so that no gap shows between them: with
    // a content width of 320 and a button of 70 it is 252 long, and the button starts at 250.
    m_btmView->setFrame({0, content.height() - 0.5, content.width() - more.width() + 2, 0.5});
}

void SearchHeaderView::clickSearchBtn(const SearchBtn& button) {
    if (m_selectFpModel) {
        m_selectFpModel(button.fpModel());
    }
}
