/*
 * Shows one navigation item as a bar with a back button, items at both sides and a title between
 * them. showItem stores the item and rebuilds: the earlier views are taken out, new ones are made
 * from the item, and the layout runs at once. The side items become slots, each a view or a bare
 * gap, which the layout walks inwards from both edges before it fits the title into what is left.
 * The item comes as a plain pointer that later rebuilds read again, so it must stay alive while it
 * is shown.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/ChromeViews.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

TextStyle titleStyle(const TitleTextAttributes& attributes) {
    TextStyle style;
    style.font = attributes.font;
    style.color = attributes.color;
    style.alignment = TextAlignment::Center;
    return style;
}

std::shared_ptr<ChromeButton> makeBarButton(const std::string& title, const Color& tint, bool back) {
    TextStyle style;
    style.font = Font::system(17);
    style.color = tint;
    style.alignment = TextAlignment::Center;
    auto button =
        std::make_shared<ChromeButton>(title, style, back ? "NavigationBarBackButton" : "NavigationBarButton");
    // Set before measuring, so that the button's width includes the prefix.
    if (back) {
        button->setPrefix("\u2039 ");
    }
    Size size = button->sizeThatFits({});
    button->setFrame({0, 0, size.width + 8, NavigationBar::Height});
    return button;
}

} // namespace

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleBottomMargin);
}

// Every metrics value other than Default shares the landscape image.
void NavigationBar::setBackgroundImage(ImagePtr image, BarMetrics metrics) {
    (metrics == BarMetrics::Default ? m_backgroundImage : m_landscapeImage) = std::move(image);
    setNeedsDisplay();
}

ImagePtr NavigationBar::backgroundImage(BarMetrics metrics) const {
    return metrics == BarMetrics::Default ? m_backgroundImage : m_landscapeImage;
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes& attributes) {
    m_titleAttributes = attributes;
    // Font and colour are fixed in the title view when it is made, so new attributes need new
    // views; the same holds for the buttons' tint.
    rebuild();
}

void NavigationBar::setTintColor(const Color& color) {
    m_tintColor = color;
    rebuild();
}

void NavigationBar::setBarTintColor(const Color& color) {
    m_barTintColor = color;
    // The bar's own colour is read at each draw, so a redraw is enough here.
    setNeedsDisplay();
}

// Of the back item only the title is kept, so it need not outlive the call; a null one means no
// back button.
void NavigationBar::showItem(NavigationItem* top, const NavigationItem* backItem) {
    m_top = top;
    m_showsBack = backItem != nullptr;
    m_backTitle.clear();
    if (backItem) {
        // The explicit back title wins over the item's title; if both are empty, rebuild() puts in
        // the default wording.
        m_backTitle = backItem->backButtonTitle().empty() ? backItem->title() : backItem->backButtonTitle();
    }
    rebuild();
}

// A custom view is returned as it is: the item's enabled state, tag, width and trigger are applied
// only to buttons made here.
std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItemPtr& item) {
    if (item->customView()) {
        return item->customView();
    }
    auto button = makeBarButton(item->title(), m_tintColor, false);
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    // The button holds the item weakly, so it does not keep it alive, and a tap after the item has
    // gone does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto strong = weak.lock()) {
            strong->trigger();
        }
    });
    if (item->width() > 0) {
        button->setFrame({0, 0, item->width(), NavigationBar::Height});
    }
    return button;
}

// Keeps the order of the items and skips null ones; a fixed space becomes a slot with no view and
// only a width.
std::vector<NavigationBar::Slot> NavigationBar::slotsFor(const std::vector<BarButtonItemPtr>& items) {
    std::vector<Slot> slots;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        if (item->isFixedSpace()) {
            slots.push_back({nullptr, item->width()});
        } else {
            slots.push_back({viewForItem(item), 0});
        }
    }
    return slots;
}

void NavigationBar::rebuild() {
    for (auto* slots : {&m_left, &m_right}) {
        for (const auto& slot : *slots) {
            // A custom view comes from its item and may have moved to another parent since, so it
            // is removed only while it still sits in this bar.
            if (slot.view && slot.view->superview().get() == this) {
                slot.view->removeFromSuperview();
            }
        }
        slots->clear();
    }
    for (auto* view : {&m_titleArea, &m_backButton}) {
        if (*view) {
            (*view)->removeFromSuperview();
            view->reset();
        }
    }
    if (!m_top) {
        setNeedsLayout();
        return;
    }
    m_left = slotsFor(m_top->leftBarButtonItems());
    m_right = slotsFor(m_top->rightBarButtonItems());
    // Any left slot, even a lone fixed space, takes the back button's place.
    if (m_left.empty() && m_showsBack && !m_top->hidesBackButton()) {
        auto back = makeBarButton(m_backTitle.empty() ? "返回" : m_backTitle, m_tintColor, true);
        // The bar owns the button and the button owns this closure, so a strong pointer here would
        // keep the bar alive for good.
        std::weak_ptr<NavigationBar> weak = weakSelf<NavigationBar>();
        back->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            auto bar = weak.lock();
            if (bar && bar->m_backAction) {
                // Runs a copy, because the action may itself set another back action and so
                // destroy the one being run.
                auto action = bar->m_backAction;
                action();
            }
        });
        m_backButton = back;
        addSubview(back);
    }
    for (auto* slots : {&m_left, &m_right}) {
        for (const auto& slot : *slots) {
            if (slot.view) {
                addSubview(slot.view);
            }
        }
    }
    // A title view wins over the title text; with neither, the title area stays empty.
    if (m_top->titleView()) {
        m_titleArea = m_top->titleView();
    } else if (!m_top->title().empty()) {
        m_titleArea = std::make_shared<ChromeText>(m_top->title(), titleStyle(m_titleAttributes), "NavigationBarTitle");
    }
    if (m_titleArea) {
        addSubview(m_titleArea);
    }
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsDisplay();
}

void NavigationBar::layoutSubviews() {
    double width = bounds().width();
    double height = bounds().height();
    // Keeps the view's size and rounds y to a whole point: a view 30 high in a bar 44 high gets y
    // 7.
    auto centreVertically = [height](View& view, double x) {
        Rect frame = view.frame();
        view.setFrame({x, std::round((height - frame.height()) / 2), frame.width(), frame.height()});
    };
    // Where the left side's views end, and so the limit for the title. A fixed space moves `x` but
    // counts here only when a view follows it.
    double leftEnd = EdgeMargin;
    if (m_backButton) {
        double x = EdgeMargin / 2;
        centreVertically(*m_backButton, x);
        leftEnd = x + m_backButton->frame().width();
    }
    double x = EdgeMargin;
    for (const auto& slot : m_left) {
        if (!slot.view) {
            x += slot.space;
            continue;
        }
        centreVertically(*slot.view, x);
        x += slot.view->frame().width();
        leftEnd = x;
        x += ItemSpacing;
    }
    double rightStart = width - EdgeMargin;
    x = width - EdgeMargin;
    // Walks inwards from the right edge, so the first right item is the outermost.
    for (const auto& slot : m_right) {
        if (!slot.view) {
            x -= slot.space;
            continue;
        }
        x -= slot.view->frame().width();
        centreVertically(*slot.view, x);
        rightStart = x;
        x -= ItemSpacing;
    }
    if (m_titleArea) {
        Size size = m_titleArea->frame().size;
        // Title text is measured anew and given the full bar height; a title view from the item
        // keeps the size it came with.
        if (std::dynamic_pointer_cast<ChromeText>(m_titleArea)) {
            size = m_titleArea->sizeThatFits({0, 0});
            size.height = height;
        }
        // Centred on the bar while the items leave room, else between them.
        double room = std::max(0.0, std::min(width / 2 - leftEnd - ItemSpacing, rightStart - ItemSpacing - width / 2));
        // A centred title spreads equally both ways, so the tighter side, doubled, is the widest
        // it can be.
        double titleWidth = std::min(size.width, room * 2);
        double left = (width - titleWidth) / 2;
        // Too wide to centre on the bar, the title is centred between the items instead. With a
        // bar 320 wide, items ending at 100 and starting at 300 and a spacing of 8, the room is
        // 52, so a title 150 wide exceeds 104; 184 points are available, and it goes at 100 + 8 +
        // 17 = 125 uncut.
        if (titleWidth < size.width) {
            double available = std::max(0.0, rightStart - leftEnd - 2 * ItemSpacing);
            titleWidth = std::min(size.width, available);
            left = leftEnd + ItemSpacing + (available - titleWidth) / 2;
        }
        m_titleArea->setFrame({std::round(left), std::round((height - size.height) / 2), titleWidth, size.height});
    }
}

void NavigationBar::draw(Canvas& canvas, const Rect&) {
    // Under the status bar the bar's background reaches up to the top of the screen.
    double above = std::max(0.0, frame().y());
    // For a bar 44 high at y 20 the area starts at -20 and is 64 high.
    Rect area{0, -above, bounds().width(), bounds().height() + above};
    // An image replaces the whole background, the colour and the line at the foot included.
    if (m_backgroundImage) {
        canvas.drawImage(*m_backgroundImage, area);
        return;
    }
    canvas.setFillColor(m_translucent ? m_barTintColor.withAlpha(0.96) : m_barTintColor);
    canvas.fillRect(area);
    // A half-point line along the lower edge sets the bar off from the content below.
    canvas.setFillColor(Color::fromWhite(0, 0.3));
    canvas.fillRect({0, bounds().height() - 0.5, bounds().width(), 0.5});
}

} // namespace kit::ui
