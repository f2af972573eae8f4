/*
 * Lays out a filter panel as a scrolling column of radio groups under a title strip, and
 * translates between the groups' selected indexes and the filter values the opener works with. The
 * opener sets the delegate and, where it wants a fourth group, the custom choices; after that
 * setSiftState puts the current filter into the groups. Nothing is reported while the user changes
 * a selection: deterBtnAction reads the groups at the moment of the tap and sends the result. The
 * panel doesn't close itself, so the delegate has to do that after either button.
 */
#include "SiftRightView.h"

#include "SubRadioView.h"

#include "feeds/query/GoodsFeedQuery.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"

#include <array>

using namespace kit::ui;

namespace {

constexpr double PanelTitleHeight = 42;

// The title of a custom choice: a promotion's name, a category's title, else nothing.
std::string titleOf(const FeedCustomData& choice) {
    if (auto tag = customTag(choice)) {
        return tag->tagName;
    }
    if (auto channel = customChannel(choice)) {
        return channel->title;
    }
    return {};
}

// Whether a custom choice is the same promotion or category as `current`.
bool sameChoice(const FeedCustomData& choice, const FeedCustomData& current) {
    auto tag = customTag(choice);
    auto currentTag = customTag(current);
    // Compared by id, so two separate objects for the same promotion count as equal. A promotion
    // against a category fails both this test and the one below and gives false.
    if (tag && currentTag) {
        return tag->tag_id == currentTag->tag_id;
    }
    auto channel = customChannel(choice);
    auto currentChannel = customChannel(current);
    return channel && currentChannel && channel->channelID == currentChannel->channelID;
}

} // namespace

std::shared_ptr<SiftRightView> SiftRightView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<SiftRightView>(frame);
    // Kept out of the constructor because the button handlers need a weak pointer to the view,
    // which needs a shared owner first.
    view->build();
    return view;
}

SiftRightView::SiftRightView(const Rect& frame) : View(frame) {}

std::string SiftRightView::shopOfIndex(int64_t index) {
    switch (index) {
    case 1:
        return GoodsFeedQuery::TmallOnly;
    case 2:
        return GoodsFeedQuery::TaobaoOnly;
    default:
        // Index 0 and indexes outside the list end here. The text is fetched at the time of the
        // call, which is why indexOfShop doesn't compare against it but takes whatever isn't one
        // of the two mall texts as 0.
        return Utils::configParameter();
    }
}

int64_t SiftRightView::indexOfShop(const std::string& shop) {
    if (shop == GoodsFeedQuery::TmallOnly) {
        return 1;
    }
    return shop == GoodsFeedQuery::TaobaoOnly ? 2 : 0;
}

void SiftRightView::build() {
    setBackgroundColor(Color::fromRGB(240, 241, 244));
    m_scrollView = std::make_shared<ScrollView>(bounds());
    m_scrollView->setBackgroundColor(Color::clear());
    addSubview(m_scrollView);
    // The groups are stacked from this value, each starting at the bottom of the one before. With
    // a title ending at 62 and groups of 84, they start at 62, 146 and 230, and the content height
    // is 314 + 10 = 324.
    double y = buildTitle();
    m_radioView1 = addGroup(y, GroupHeight, "状态选择", {"抢购中", "预告"}, false);
    m_radioView2 = addGroup(m_radioView1->frame().maxY(), GroupHeight, "性别选择", {"全部", "男", "女"}, false);
    m_radioView3 = addGroup(m_radioView2->frame().maxY(), GroupHeight, "商城选择", {"全部", "天猫", "淘宝"}, false);
    m_scrollView->setContentSize({m_scrollView->bounds().width(), m_radioView3->frame().maxY() + 10});
    if (Utils::getNightModeStatus()) {
        // Added last, so the night overlay lies above the scroll view and the two title buttons.
        addSubview(Utils::nightModeImageViewWithFrame(bounds()));
    }
}

// The white title strip with "筛选" between "取消" and "确定"; returns where the groups start.
double SiftRightView::buildTitle() {
    double width = bounds().width();
    auto strip = std::make_shared<View>(Rect{0, 0, width, 21});
    strip->setBackgroundColor(Color::white());
    m_scrollView->addSubview(strip);
    m_scrollView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    // From system version 7 on, the title leaves 20 points free at the top. The strip above is 21
    // high, so it reaches just under the title and no background shows between them.
    double titleY = Screen::current().systemVersionNumber() >= 7 ? 20 : 0;
    auto title = std::make_shared<Label>(Rect{0, titleY, width, PanelTitleHeight});
    title->setBackgroundColor(Color::white());
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(Color::fromRGB(57, 57, 57));
    title->setFont(Font::system(21));
    title->setText("筛选");
    m_scrollView->addSubview(title);

    std::weak_ptr<SiftRightView> weak = weakSelf<SiftRightView>();
    auto button = [&](double x, const char* text, void (SiftRightView::*action)()) {
        auto made = Button::make(ButtonType::Custom, {x, titleY, 60, PanelTitleHeight});
        made->setTitle(text);
        made->setTitleColor(Color::fromRGB(136, 136, 136));
        made->titleLabel()->setFont(Font::boldSystem(16));
        // The handler outlives this method, so it takes the weak pointer and the action by value;
        // the outer lambda's references are good only while buildTitle runs.
        made->addTarget(ControlEvent::TouchUpInside, [weak, action](Control&) {
            if (auto self = weak.lock()) {
                ((*self).*action)();
            }
        });
        // Added to the panel and not to the scroll view, so "确定" and "取消" stay in place when the
        // groups scroll.
        addSubview(made);
    };
    button(width - 60, "确定", &SiftRightView::deterBtnAction);
    button(0, "取消", &SiftRightView::cancelBtnAction);
    double bottom = titleY + PanelTitleHeight;
    m_scrollView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, bottom - 0.5, width, 0.5}));
    return bottom;
}

std::shared_ptr<SubRadioView> SiftRightView::addGroup(double y, double height, const std::string& title,
                                                      const std::vector<std::string>& choices, bool custom) {
    auto group = SubRadioView::initWithFrame({0, y, bounds().width(), height});
    group->setTitle(title, choices, custom);
    m_scrollView->addSubview(group);
    return group;
}

void SiftRightView::setCustomArray(CustomArray customArray) {
    m_customArray = std::move(customArray);
    // A lone entry would offer no choice, so no group is built for it.
    if (m_customArray.size() <= 1) {
        return;
    }
    if (m_radioView4) {
        m_radioView4->removeFromSuperview();
    }
    size_t rest = m_customArray.size() - 1;
    // The first entry is left out of the count, the rest go three to a row rounded up, and two
    // more rows are added: 8 entries give rest 7, so 2 + 1 + 2 = 5 rows, while 4 entries give 1 +
    // 0 + 2 = 3.
    double rows = double(rest / 3 + (rest % 3 != 0 ? 1 : 0) + 2);
    std::vector<std::string> titles;
    // One title per entry in the same order, the first included, so that an index in the group is
    // also an index into m_customArray. Entries with no name must not be skipped here.
    for (const auto& choice : m_customArray) {
        titles.push_back(titleOf(choice));
    }
    m_radioView4 = addGroup(m_radioView3->frame().maxY(), rows * SubRadioView::ButtonHeight,
                            m_moreCat == 1 ? "分类选择" : "促销选择", titles, true);
    m_scrollView->setContentSize({m_scrollView->bounds().width(), m_radioView4->frame().maxY() + 10});
}

void SiftRightView::setSiftState(int64_t isYugao, int64_t sex, const std::string& shop,
                                 const FeedCustomData& moreCustomData) {
    m_radioView1->setSelIndex(isYugao);
    m_radioView2->setSelIndex(sex);
    m_radioView3->setSelIndex(indexOfShop(shop));
    // The fourth group exists only after setCustomArray built it, so the custom choices have to be
    // set before the filter is shown, or their part of it is dropped.
    if (!m_radioView4) {
        return;
    }
    if (!customTag(moreCustomData) && !customChannel(moreCustomData)) {
        m_radioView4->setSelIndex(0);
        return;
    }
    // With no match in the list, the group keeps the selection it had.
    for (size_t at = 0; at < m_customArray.size(); ++at) {
        if (sameChoice(m_customArray[at], moreCustomData)) {
            m_radioView4->setSelIndex(int64_t(at));
            return;
        }
    }
}

void SiftRightView::deterBtnAction() {
    auto owner = delegate();
    if (!owner) {
        return;
    }
    // Stays empty when there is no fourth group or its index lies outside the list. Index 0 hands
    // over the first entry itself, not an empty value.
    FeedCustomData custom;
    if (m_radioView4) {
        int64_t index = m_radioView4->selIndex();
        if (index >= 0 && index < int64_t(m_customArray.size())) {
            custom = m_customArray[size_t(index)];
        }
    }
    owner->siftState(m_radioView1->selIndex(), m_radioView2->selIndex(), shopOfIndex(m_radioView3->selIndex()), custom);
}

void SiftRightView::cancelBtnAction() {
    if (auto owner = delegate()) {
        owner->cancelSift();
    }
}
