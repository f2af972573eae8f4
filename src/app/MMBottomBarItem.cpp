/*
 * Draws one tab, passes its page index on when tapped and manages its dot and count badge.
 * Selection swaps the picture and caption colour, and on pages 0 and 6 also writes the settings
 * that decide which marks appear later. For the articles index, setIndex() and "GetData" start a
 * request whose reply comes back in requestDidFinishLoading(). The images and the index should be
 * set before the item is selected, since selection reads them.
 */
#include "MMBottomBarItem.h"

#include "AppConfig.h"
#include "BundlePicture.h"
#include "MMHTTPRequest.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"
#include "kit/ui/GestureRecognizer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using kit::ui::Color;
using kit::ui::Rect;

// As with the bar, build() relies on shared_from_this(), so the item must be owned by a shared_ptr
// first.
std::shared_ptr<MMBottomBarItem> MMBottomBarItem::initWithFrame(const Rect& frame) {
    auto item = std::make_shared<MMBottomBarItem>(frame);
    item->build();
    return item;
}

void MMBottomBarItem::build() {
    double width = bounds().size.width;
    double middle = width / 2;
    m_tapArea = std::make_shared<kit::ui::View>(Rect{5, 0, 65, width});
    // Centring replaces the x of 5 given above: in a tab 160 wide the area runs from 47.5 to
    // 112.5.
    m_tapArea->setCenter({middle, m_tapArea->center().y});
    std::weak_ptr<MMBottomBarItem> weak = std::static_pointer_cast<MMBottomBarItem>(shared_from_this());
    m_tapArea->addGestureRecognizer(
        std::make_shared<kit::ui::TapGestureRecognizer>([weak](kit::ui::GestureRecognizer&) {
            auto item = weak.lock();
            if (item && item->m_clikBlock) {
                // The index is read at the time of the tap, so the block may be set before
                // setIndex().
                item->m_clikBlock(item->m_index);
            }
        }));
    addSubview(m_tapArea);

    m_pictureView = std::make_shared<kit::ui::ImageView>(Rect{0, 6, 25, 25});
    m_pictureView->setCenter({middle, m_pictureView->center().y});
    m_pictureView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    addSubview(m_pictureView);

    m_titleLabel = UILabel_Utils::defLabelWithFrame({0, 34, width, 13}, kit::ui::Font::system(11));
    m_titleLabel->setCenter({middle, m_titleLabel->center().y});
    m_titleLabel->setTextColor(Color::fromRGB(146, 146, 146));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    addSubview(m_titleLabel);

    m_getDataObserver =
        kit::AppContext::current().notifications().addObserver("GetData", [weak](const kit::Notification&) {
            auto item = weak.lock();
            // Every item listens, and the check is made when the notice arrives because the index
            // is not yet known in build().
            if (item && item->m_index == ArticlesIndex) {
                item->sendNewArticlesRequest();
            }
        });
}

// "BottomPot" records that the home tab has been selected once; until then the tab gets a dot near
// its right edge, at x 145 in a tab 160 wide. When the bar opens on page 0, the selection at the
// end of its build takes the dot off again at once.
void MMBottomBarItem::setIndex(int64_t index) {
    m_index = index;
    if (index == 0 && !kit::AppContext::current().settings().boolForKey("BottomPot")) {
        m_dot.reset();
        addDot({bounds().size.width - 15, 10});
    } else if (index == ArticlesIndex) {
        sendNewArticlesRequest();
    }
}

// Creates the dot if there is none, otherwise moves the present one and puts it back on the tab.
// The size must be settled before setCenter(): an 8 by 8 dot centred at (145, 10) covers 141 to
// 149 across and 6 to 14 down.
void MMBottomBarItem::addDot(kit::ui::Point center) {
    if (!m_dot) {
        m_dot = std::make_shared<kit::ui::ImageView>(bundlePicture("clicked.png"));
        if (m_dot->frame().size.width == 0) {
            // Without its picture the dot is still a red dot.
            m_dot->setFrame({0, 0, 8, 8});
            m_dot->setBackgroundColor(Color::fromRGB(228, 44, 49));
            m_dot->setCornerRadius(4);
        }
    }
    m_dot->setCenter(center);
    addSubview(m_dot);
}

void MMBottomBarItem::setIsSelected(bool selected) {
    kit::Settings& settings = kit::AppContext::current().settings();
    m_isSelected = selected;
    // The image setters only store their pictures, so this is where a new one reaches the screen;
    // after changing them, call this again even if the state is the same.
    m_pictureView->setImage(selected ? m_highliedImage : m_normalImage);
    bool night = Utils::getNightModeStatus();
    Color normal = night ? Color::fromRGB(106, 106, 106) : Color::fromRGB(146, 146, 146);
    Color chosen = night ? Color::fromRGB(139, 37, 40) : Color::fromRGB(228, 44, 49);
    m_titleLabel->setTextColor(selected ? chosen : normal);
    if (!selected) {
        return;
    }
    if (m_index == 0) {
        if (m_dot) {
            m_dot->removeFromSuperview();
        }
        // Stops setIndex() from adding the dot the next time the bar is built.
        settings.setBool("BottomPot", true);
        settings.synchronize();
    } else if (m_index == 6) {
        if (m_dot) {
            m_dot->removeFromSuperview();
            m_dot.reset();
        }
        // The time stored here goes out with later article requests. Being non-zero, it also makes
        // requestDidFinishLoading() use the count badge in place of the plain dot.
        settings.setInteger("articleLastCTime", static_cast<int64_t>(kit::AppContext::current().now()));
        settings.synchronize();
    }
}

// Having m_dot is not enough: the home tab keeps the object after taking it off, so only one with
// a superview counts as showing.
std::shared_ptr<kit::ui::ImageView> MMBottomBarItem::dot() const {
    return m_dot && m_dot->superview() ? m_dot : nullptr;
}

std::shared_ptr<kit::ui::Label> MMBottomBarItem::countBadge() const {
    return m_countLabel && m_countLabel->superview() ? m_countLabel : nullptr;
}

void MMBottomBarItem::createPotLabel() {
    // A seller's pending-audit count has no place on the two-tab bar yet; the Mine page shows it.
}

// Sends the device id, or an empty string if there is none, with the stored article time. The item
// passes itself as the delegate for the reply.
void MMBottomBarItem::sendNewArticlesRequest() {
    std::string form = MMHTTPRequest::pathForm(
        {{"deviceId", Utils::getUUID().value_or("")},
         {"articleLastCTime",
          std::to_string(kit::AppContext::current().settings().integerForKey("articleLastCTime"))}});
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Device/getDeviceInfo/", form,
                                                       std::static_pointer_cast<MMBottomBarItem>(shared_from_this()));
    request->startRequest();
}

// A reply that cannot be parsed or has no "data" leaves the count at 0. A stored time of 0 is
// checked before the count, so the dot appears then whatever the reply held.
void MMBottomBarItem::requestDidFinishLoading(MMHTTPRequest& request) {
    int64_t count = 0;
    if (auto reply = Utils::jsonFromData(request.responseData())) {
        if (const kit::Value* data = kit::member(*reply, "data")) {
            count = kit::readInteger(*data, "article_new_count");
        }
    }
    double width = bounds().size.width;
    if (kit::AppContext::current().settings().integerForKey("articleLastCTime") == 0) {
        // Just right of the middle, over the picture's upper corner: in a tab 160 wide the centre
        // is at (87, 8).
        addDot({width / 2 + 4 + 3, 8});
        return;
    }
    // With nothing new, the marks stay as they are.
    if (count < 1) {
        return;
    }
    if (!m_countLabel) {
        std::string text = std::to_string(count);
        kit::ui::Font font = kit::ui::Font::system(14);
        double textWidth = Utils::sizeWithString(text, {200, 16}, font).width + 2;
        // The minimum of 16 equals the height, so with the radius of 8 a short number sits in a
        // full circle. Text measured 10 wide gives 12 and is raised to 16; text 20 wide gives 22.
        m_countLabel = std::make_shared<kit::ui::Label>(Rect{width / 2 + 2, 2, std::max(16.0, textWidth), 16});
        m_countLabel->setText(text);
        m_countLabel->setFont(font);
        m_countLabel->setBackgroundColor(Color::fromRGB(228, 44, 49));
        m_countLabel->setCornerRadius(8);
        m_countLabel->setClipsToBounds(true);
        m_countLabel->setAdjustsFontSizeToFitWidth(true);
        m_countLabel->setTextColor(Color::white());
        m_countLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    }
    addSubview(m_countLabel);
}
