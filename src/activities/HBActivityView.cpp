/*
 * Assembles a page in steps driven by its setters: the tab names make the strip, then the
 * addresses make the tip bar, the scroll view and either one web page or a list per tab. The names
 * have to come first because their count sets the scroll view's content width and the number of
 * lists. Taps and scrolling share m_currentIndex: a tap sets it and slides the pages, while
 * scrolling works it out from the offset and moves the strip's selection along.
 */
#include "HBActivityView.h"

#include "ActivityListView.h"
#include "ActivityPublishing.h"
#include "HBWebView.h"
#include "NotAcView.h"

#include "widgets/TabStripScrolling.h"
#include "widgets/UILabel_Utils.h"

#include "kit/ui/Screen.h"

#include <cmath>

using namespace kit::ui;

namespace {

constexpr double TabSlideSeconds = 0.35;
// The page of the lists that shows the user's own activities.
constexpr int64_t OwnListPage = 2;

struct TypeTipTexts {
    const char* title;
    const char* description;
};

// Every type other than the official one gets the sellers' texts, including the initial type 0.
TypeTipTexts tipTextsOf(int64_t type) {
    if (type == HBActivityView::OfficialType) {
        return {"官方红包活动", "露米官方举办的活动，真实，可靠 "};
    }
    return {"非官方红包活动", " 商家自己发布的活动，请谨慎参与！"};
}

} // namespace

std::shared_ptr<HBActivityView> HBActivityView::initWithFrame(const Rect& frame) {
    return std::make_shared<HBActivityView>(frame);
}

HBActivityView::HBActivityView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

// The cached tags are dropped so that dataSource() rebuilds them from the new names. The strip
// itself is made once and refilled, with the first tab selected without animation.
void HBActivityView::setNameArray(std::vector<std::string> names) {
    m_nameArray = std::move(names);
    m_dataSource.clear();
    createTopScrollView();
    m_topScrollView->setTagsArray(dataSource());
    m_topScrollView->initWithNameButtons();
    m_topScrollView->resetWithNewSelID(0, false);
}

// Builds the tags on demand and keeps them until the names change. A tag's id is its position,
// counted from 0, which matches the page indexes this class hands to resetWithNewSelID.
const std::vector<std::shared_ptr<TagModel>>& HBActivityView::dataSource() {
    if (m_dataSource.empty()) {
        for (size_t index = 0; index < m_nameArray.size(); ++index) {
            auto tag = std::make_shared<TagModel>();
            tag->tag_id = int64_t(index);
            tag->tagName = m_nameArray[index];
            m_dataSource.push_back(std::move(tag));
        }
    }
    return m_dataSource;
}

// The official type uses the addresses for its web page. The lists are instead counted by the tab
// names, and each is told what to show by its page number as status.
void HBActivityView::setUrlArray(std::vector<std::string> urls) {
    m_urlArray = std::move(urls);
    createTipView();
    createScrollView();
    if (m_type == OfficialType) {
        createHBWebView();
        return;
    }
    for (int64_t page = 0; page < int64_t(m_nameArray.size()); ++page) {
        auto list = createAcListView(page);
        m_scrollView->addSubview(list);
        if (page == OwnListPage) {
            addPublishOrNotice(*list);
        }
    }
}

void HBActivityView::createTopScrollView() {
    if (m_topScrollView) {
        return;
    }
    m_topScrollView = TopScrollView::initWithFrame(
        {0, m_titleHeight, Screen::current().applicationFrame().size.width, TopScrollView::StripHeight});
    m_topScrollView->setBackgroundColor(Color::white());
    m_topScrollView->setMyDelegate(weakSelf<HBActivityView>());
    addSubview(m_topScrollView);
}

void HBActivityView::createTipView() {
    if (m_tipView) {
        return;
    }
    double width = bounds().size.width;
    m_tipView = std::make_shared<View>(Rect{0, m_titleHeight + TopScrollView::StripHeight, width, TipHeight});
    m_tipView->setBackgroundColor(Color::fromRGB(255, 246, 234));
    bool small = Screen::current().applicationFrame().size.height <= 568;
    double titleWidth = small ? 92 : 100;
    TypeTipTexts texts = tipTextsOf(m_type);
    auto title = UILabel_Utils::defLabelWithFrame({0, 0, titleWidth, TipHeight}, Font::system(small ? 13 : 14));
    title->setText(texts.title);
    auto description = UILabel_Utils::defLabelWithFrame({0, 0, 230, TipHeight}, Font::system(12));
    description->setTextColor(Color::fromRGB(149, 149, 149));
    description->setText(texts.description);
    // The title and its description, 5 points apart, centred together.
    double left = (width - titleWidth - 5 - 230) / 2;
    // On a screen taller than 568 with a width of 375, left is (375 - 100 - 5 - 230) / 2 = 20, and
    // the description runs from 125 to 355, leaving 20 on the right as well.
    title->setFrame({left, 0, titleWidth, TipHeight});
    description->setFrame({left + titleWidth + 5, 0, 230, TipHeight});
    m_tipView->addSubview(title);
    m_tipView->addSubview(description);
    addSubview(m_tipView);
}

void HBActivityView::createScrollView() {
    if (m_scrollView) {
        return;
    }
    // The pages get what is left below the strip and the tip bar, and the content is exactly that
    // high, so there is nothing to scroll vertically.
    double top = m_titleHeight + TopScrollView::StripHeight + TipHeight;
    Size size = bounds().size;
    m_scrollView = TabStripScrolling::pagesWithFrame({0, top, size.width, size.height - top});
    m_scrollView->setContentSize({double(m_nameArray.size()) * size.width, size.height - top});
    m_scrollView->setDelegate(weakSelf<HBActivityView>());
    addSubview(m_scrollView);
}

void HBActivityView::createHBWebView() {
    // The official page lies over the whole view, strip and tip bar included.
    m_webView = HBWebView::initWithFrame(bounds());
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_webView->setUrlString(m_urlArray.empty() ? std::string() : m_urlArray.front());
    addSubview(m_webView);
}

// The page number gives both the place and the status: with a width of 375, page 2 starts at x 750
// and has status 2.
std::shared_ptr<ActivityListView> HBActivityView::createAcListView(int64_t page) {
    Size size = m_scrollView->bounds().size;
    auto list = ActivityListView::initWithFrame({double(page) * size.width, 0, size.width, size.height});
    list->setAutoresizingMask(Autoresizing::FlexibleHeight);
    list->setStatus(page);
    m_acListViews.push_back(list);
    return list;
}

// A user who may publish gets a list shortened by the button's height, with the button in the
// space freed below it. The button's position comes from listFrame, copied before the shortening,
// so its bottom meets the list's old bottom. Both sit in the scroll view at the same x, so the
// button slides with its page. With their masks, a height change goes to the list while the button
// keeps to the bottom.
void HBActivityView::addPublishOrNotice(ActivityListView& ownList) {
    Rect listFrame = ownList.frame();
    if (activity_publishing::userMayPublish()) {
        ownList.setFrame({listFrame.origin.x, listFrame.origin.y, listFrame.size.width,
                          listFrame.size.height - activity_publishing::ButtonHeight});
        if (!m_pubButton) {
            m_pubButton = activity_publishing::makePublishButton(
                {listFrame.origin.x, listFrame.size.height - activity_publishing::ButtonHeight, listFrame.size.width,
                 activity_publishing::ButtonHeight});
            m_pubButton->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
        }
        m_scrollView->addSubview(m_pubButton);
        return;
    }
    // The notice is a child of the list and fills its bounds, so the list keeps its full height
    // here.
    if (!m_notView) {
        m_notView = NotAcView::initWithFrame(ownList.bounds());
        m_notView->setType(NotAcView::PublishNoticeType);
    }
    ownList.addSubview(m_notView);
}

// The index is stored before the slide starts, so when the offset reaches the tapped page
// scrollViewDidScroll finds the same index and leaves the strip alone.
void HBActivityView::didSelectNameButtonIndex(int64_t index) {
    m_currentIndex = index;
    m_topScrollView->resetWithNewSelID(index, true);
    if (m_scrollView) {
        m_scrollView->setContentOffset({m_scrollView->bounds().size.width * double(index), 0}, true, TabSlideSeconds);
    }
}

void HBActivityView::scrollViewDidScroll(ScrollView& scrollView) {
    double width = scrollView.bounds().size.width;
    // The width is the divisor below, so a view not yet laid out is skipped.
    if (width <= 0) {
        return;
    }
    // A page counts once more than half of it shows.
    auto page = int64_t(std::floor((width / 2 + scrollView.contentOffset().x) / width));
    // With a width of 320, an offset of 159 gives 319 / 320 and page 0, while 161 gives 321 / 320
    // and page 1. The comparison keeps the strip from being reset on each scroll step within a
    // page.
    if (page != m_currentIndex) {
        m_currentIndex = page;
        m_topScrollView->resetWithNewSelID(page, true);
    }
}
