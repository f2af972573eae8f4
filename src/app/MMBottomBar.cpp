/*
 * Lays out two tabs from a fixed table, skins them for day or night and tracks which one is lit. A
 * tap runs from the item's block through itemTapped() to the delegate, while the lit tab moves
 * only through setSelectIndex(). Tabs are matched by page index, not by their place on the bar.
 * Skinning unselects the tabs, so a selection has to follow each call of skin().
 */
#include "MMBottomBar.h"

#include "BundlePicture.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"
#include "kit/ui/GestureRecognizer.h"

#include <nlohmann/json.hpp>

#include <array>

using kit::ui::Color;
using kit::ui::Rect;

namespace {

// The place in the table decides where a tab stands; pageIndex is what the delegate receives and
// setSelectIndex() compares. The second tab is at position 1 but has page index 6.
struct BarTab {
    const char* title;
    const char* day;
    const char* daySelected;
    const char* night;
    const char* nightSelected;
    int64_t pageIndex;
};

constexpr std::array<BarTab, 2> BarTabs{{
    {"推荐", "bottom_bar_home.png", "bottom_bar_home_h.png", "bottom_bar_night_home.png", "bottom_bar_night_home_h.png",
     0},
    {"我的", "bottom_bar_me.png", "bottom_bar_me_h.png", "bottom_bar_night_me.png", "bottom_bar_night_me_h.png", 6},
}};

// The seller page's index, asked for by "openWeiShangItem".
constexpr int64_t WeiShangIndex = 1;

// Accepts a plain bool or a JSON value as the payload, and asks Utils when it is neither. In a
// JSON value a number counts as true unless it is 0; a string or null gives false and does not
// fall back to Utils.
bool nightFlagOf(const kit::Notification& notification) {
    if (const bool* flag = notification.objectAs<bool>()) {
        return *flag;
    }
    if (const kit::Value* value = notification.objectAs<kit::Value>()) {
        return value->is_boolean() ? value->get<bool>() : value->is_number() && value->get<double>() != 0;
    }
    return Utils::getNightModeStatus();
}

} // namespace

// build() calls shared_from_this(), which throws std::bad_weak_ptr until a shared_ptr owns the
// bar, so it cannot move into the constructor.
std::shared_ptr<MMBottomBar> MMBottomBar::initWithFrame(const Rect& frame) {
    auto bar = std::make_shared<MMBottomBar>(frame);
    bar->build();
    return bar;
}

MMBottomBar::~MMBottomBar() {
    m_items.clear();
}

// The order at the end matters: skin() needs the top line and the items, and it would undo a
// selection made before it.
void MMBottomBar::build() {
    setBackgroundColor(Color::clear());
    std::weak_ptr<MMBottomBar> weak = std::static_pointer_cast<MMBottomBar>(shared_from_this());
    auto& notifications = kit::AppContext::current().notifications();
    m_nightModeObserver = notifications.addObserver("nightMode", [weak](const kit::Notification& notification) {
        if (auto bar = weak.lock()) {
            bar->skin(nightFlagOf(notification));
            // Skinning unselects every tab; the page shown has not changed, so its tab is chosen again.
            int64_t shown = bar->m_selectIndex;
            // No tab has index -1, so setSelectIndex() skips its unselecting pass and only lights
            // the shown tab. That still runs the item's full selection step, including its writes
            // to the settings.
            bar->m_selectIndex = -1;
            bar->setSelectIndex(shown);
        }
    });
    m_weiShangObserver = notifications.addObserver("openWeiShangItem", [weak](const kit::Notification&) {
        auto bar = weak.lock();
        // The locked bar is held in a local, so it stays alive while the delegate switches pages.
        // Page 1 belongs to neither tab.
        if (auto delegate = bar ? bar->m_delegate.lock() : nullptr) {
            delegate->didselectControlIndex(WeiShangIndex);
        }
    });

    m_topLine = std::make_shared<kit::ui::ImageView>(Rect{0, 0, bounds().size.width, 0.5});
    addSubview(m_topLine);
    double width = static_cast<float>(bounds().size.width / BarTabs.size());
    for (size_t position = 0; position < BarTabs.size(); ++position) {
        addItem(position, width);
    }
    m_items.back()->createPotLabel();
    skin(Utils::getNightModeStatus());
    // The stored number is a page index. With anything but 0 or 6 the bar starts with no tab lit.
    setSelectIndex(kit::AppContext::current().settings().integerForKey("bottomIndex"));
}

void MMBottomBar::addItem(size_t position, double width) {
    auto item = MMBottomBarItem::initWithFrame({static_cast<double>(position) * width, 0, width, TabHeight});
    std::weak_ptr<MMBottomBar> weak = std::static_pointer_cast<MMBottomBar>(shared_from_this());
    item->setClikBlock([weak](int64_t index) {
        if (auto bar = weak.lock()) {
            bar->itemTapped(index);
        }
    });
    // The index goes in before any selection, because the item picks its selection effects by it.
    // The pictures are still empty here; skin() fills them after all items are added.
    item->setIndex(BarTabs[position].pageIndex);
    item->titleLabel()->setText(BarTabs[position].title);
    item->setIsSelected(false);
    addSubview(item);
    m_items.push_back(item);
}

// An item copies its picture to the screen only in setIsSelected(), so that call must come after
// both images are set. The caption colour is chosen inside the item from
// Utils::getNightModeStatus(), not from `night`.
void MMBottomBar::skin(bool night) {
    m_topLine->setBackgroundColor(night ? Color::fromRGB(74, 74, 74) : Color::fromRGB(178, 178, 178));
    setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::fromRGB(241, 239, 239));
    for (size_t position = 0; position < m_items.size() && position < BarTabs.size(); ++position) {
        const BarTab& tab = BarTabs[position];
        m_items[position]->setNormalImage(bundlePicture(night ? tab.night : tab.day));
        m_items[position]->setHighliedImage(bundlePicture(night ? tab.nightSelected : tab.daySelected));
        m_items[position]->setIsSelected(false);
    }
}

// Going from 0 to 6 first unselects the home tab, then lights the Mine tab. An index that no tab
// has is still remembered, and leaves both unlit.
void MMBottomBar::setSelectIndex(int64_t index) {
    for (const auto& item : m_items) {
        if (item->index() == m_selectIndex) {
            item->setIsSelected(false);
        }
    }
    m_selectIndex = index;
    for (const auto& item : m_items) {
        if (item->index() == index) {
            item->setIsSelected(true);
        }
    }
}

// The index is the tab's page, 0 or 6. Without a living delegate the tap has no effect.
void MMBottomBar::itemTapped(int64_t index) {
    if (auto delegate = m_delegate.lock()) {
        delegate->didselectControlIndex(index);
    }
}

// The cover is made on the first call, even one with false, and afterwards only hidden or shown.
// It is added after the tabs and so lies above them. A tap on it just tells the delegate; the
// cover stays until this is called with false.
void MMBottomBar::coverTagBlackView(bool cover) {
    if (!m_tagCover) {
        m_tagCover = std::make_shared<kit::ui::View>(bounds());
        m_tagCover->setBackgroundColor(Color::black());
        m_tagCover->setAlpha(0.6);
        std::weak_ptr<MMBottomBar> weak = std::static_pointer_cast<MMBottomBar>(shared_from_this());
        m_tagCover->addGestureRecognizer(
            std::make_shared<kit::ui::TapGestureRecognizer>([weak](kit::ui::GestureRecognizer&) {
                auto bar = weak.lock();
                if (auto delegate = bar ? bar->m_delegate.lock() : nullptr) {
                    delegate->tabEndEditTag();
                }
            }));
        addSubview(m_tagCover);
    }
    m_tagCover->setHidden(!cover);
}
