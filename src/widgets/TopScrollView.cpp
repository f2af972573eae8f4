/*
 * Lays out a row of tabs inside a scroll view, each with a name label, a button over it and a
 * count badge, kept in three arrays that share the tab's index. An owner calls initWithFrame,
 * setTagsArray, initWithNameButtons and resetWithNewSelID, in that order. Taps and the owner's
 * calls both end in select, which recolours the tabs, scrolls through TabStripScrolling and, for a
 * tap only, tells the delegate. Scrolling comes back through scrollViewDidScroll, which refreshes
 * the edge arrows.
 */
#include "TopScrollView.h"

#include "BundlePicture.h"
#include "Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

const Color Brand = Color::fromRGB(228, 44, 49);

} // namespace

// build runs here and not in the constructor because it hands out a shared pointer to the strip,
// which exists only once make_shared has finished.
std::shared_ptr<TopScrollView> TopScrollView::initWithFrame(const Rect& frame) {
    auto strip = std::make_shared<TopScrollView>(frame);
    strip->build();
    return strip;
}

TopScrollView::TopScrollView(const Rect& frame) : View(frame) {}

void TopScrollView::build() {
    double width = bounds().size.width;
    // The line fills the last half point of the strip's height: 35.5 + 0.5 = 36.
    auto line = std::make_shared<View>(Rect{0, 35.5, width, 0.5});
    line->setBackgroundColor(Color::fromRGB(228, 228, 228));
    addSubview(line);
    setBackgroundColor(Color::white());

    m_scrollView = std::make_shared<ScrollView>(bounds());
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(sharedSelf<TopScrollView>());
    addSubview(m_scrollView);

    // Made at night, it stays dimmed; it does not follow later switches.
    if (Utils::getNightModeStatus()) {
        addSubview(Utils::nightModeImageViewWithFrame(bounds()));
    }
}

// The selected index keeps its value here; should it lie outside the new list,
// TabStripScrolling::at turns it into null.
void TopScrollView::setTagsArray(std::vector<std::shared_ptr<TagModel>> tags) {
    m_tagsArray = std::move(tags);
    for (const auto& button : m_btnArray) {
        button->removeFromSuperview();
    }
    for (const auto& label : m_lbArray) {
        label->removeFromSuperview();
    }
    for (const auto& label : m_saleCntLabelArray) {
        label->removeFromSuperview();
    }
    m_btnArray.clear();
    m_lbArray.clear();
    m_saleCntLabelArray.clear();
}

// Appends to the three arrays, so setTagsArray must have emptied them first; a second call without
// it would lay another set of tabs over the first.
void TopScrollView::initWithNameButtons() {
    std::size_t n = m_tagsArray.size();
    double x = 0;
    // The strip owns the buttons, so a strong pointer in their tap actions would form a cycle and
    // keep it alive.
    std::weak_ptr<TopScrollView> weak = weakSelf<TopScrollView>();
    for (std::size_t i = 0; i < n; ++i) {
        const TagModel& tag = *m_tagsArray[i];
        Size size = Utils::sizeWithString(tag.tagName, {200, 60}, Font::system(16));
        double w = size.width;
        // A name 40 points wide gets a tab of 70 and a label of 46, centred 35 points into the
        // tab. The next tab starts where this one ends.
        double t = w + 30;
        // Three tabs share the width of the screen.
        if (n == 3) {
            t = Screen::current().applicationFrame().size.width / 3;
            w += 15;
        }

        auto name = std::make_shared<Label>(Rect{0, 0, w + 6, size.height + 2});
        name->setTextAlignment(TextAlignment::Center);
        name->setTextColor(Color::black());
        name->setFont(Font::system(16));
        name->setText(tag.tagName);
        name->setCenter({x + t / 2, 18});
        name->setCornerRadius(3);
        name->setClipsToBounds(true);
        m_scrollView->addSubview(name);
        m_lbArray.push_back(name);

        auto button = Button::make(ButtonType::Custom, {x, 0, t, StripHeight});
        // The tag carries the tab's index to selectNameButton.
        button->setTag(int64_t(i));
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto strip = weak.lock()) {
                strip->selectNameButton(static_cast<Button&>(sender));
            }
        });
        m_scrollView->addSubview(button);
        m_btnArray.push_back(button);

        auto count = std::make_shared<Label>(Rect{0, 0, 30, 20});
        count->setBackgroundColor(Color(1, 1, 0));
        count->setText(tag.effectCnt >= 100 ? "99+" : std::to_string(tag.effectCnt));
        count->setFont(Font::system(11));
        count->setAdjustsFontSizeToFitWidth(true);
        count->setCenter({button->frame().maxX() - 15, 8});
        count->setHidden(true);
        // A count of zero is made invisible through its alpha, because select clears the hidden
        // flag whatever the count is.
        if (tag.effectCnt == 0) {
            count->setAlpha(0);
        }
        m_scrollView->addSubview(count);
        m_saleCntLabelArray.push_back(count);

        x = button->frame().maxX();
    }
    m_scrollView->setContentSize({x, StripHeight});
}

void TopScrollView::resetWithNewSelID(int64_t index, bool animation) {
    select(index, animation, false);
}

void TopScrollView::selectNameButton(Button& button) {
    select(button.tag(), true, true);
}

void TopScrollView::select(int64_t index, bool animated, bool tapped) {
    // Choosing the same tab again skips only this clearing. The first selection relies on that:
    // the index starts at 0 before any tab is coloured, and the code below still paints it.
    if (index != m_selectedIndex) {
        if (Label* old = TabStripScrolling::at(m_lbArray, m_selectedIndex)) {
            old->setBackgroundColor(Color::clear());
            old->setTextColor(Color::black());
        }
        if (Label* oldCount = TabStripScrolling::at(m_saleCntLabelArray, m_selectedIndex)) {
            oldCount->setHidden(true);
        }
    }
    // Stored before the scrolling, which reads the index from here.
    m_selectedIndex = index;
    if (Label* name = TabStripScrolling::at(m_lbArray, index)) {
        name->setTextColor(Brand);
    }
    if (Label* count = TabStripScrolling::at(m_saleCntLabelArray, index)) {
        count->setHidden(false);
    }
    scrollSelectedIntoView(animated);
    if (tapped) {
        if (auto delegate = m_myDelegate.lock()) {
            delegate->didSelectNameButtonIndex(index);
        }
    }
}

void TopScrollView::scrollSelectedIntoView(bool animated) {
    // The size is made signed before the subtraction, so an empty strip gives -1 instead of
    // wrapping round.
    bool last = m_selectedIndex == int64_t(m_btnArray.size()) - 1;
    m_edges.keepInView(*this, *m_scrollView, TabStripScrolling::at(m_btnArray, m_selectedIndex), last, animated);
}

void TopScrollView::scrollViewDidScroll(ScrollView& /*scrollView*/) {
    updateEdgePictures();
}

void TopScrollView::updateEdgePictures() {
    m_edges.updateArrows(*this, *m_scrollView);
}
