/*
 * Builds a menu tile once and then refills it for whichever menu it is given. initWithFrame
 * creates the subviews, and the union status read at that moment decides whether the tile gets a
 * joined mark or a lock, never both. setWsMenuModel sets the texts and icon, attaches the badges
 * that fit the menu's number and asks for a layout. layoutSubviews then places everything, with
 * separate measures for the wide screen, tall screens and the rest.
 */
#include "ItemView.h"

#include "MMUserInfoManager.h"
#include "UnionWideScreen.h"

#include "store/WsMenuModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

// Stretches the ordinary measures for the wide screen: an icon of 40 becomes about 46.2, and the
// line at 99.5 moves to about 114.8.
constexpr double TileWideScale = 15.0 / 13;

// Strictly more than 568: a frame of exactly that height gets the measures with the taller
// description and the lower line.
bool isTall() {
    return Screen::current().applicationFrame().height() > 568;
}

// The label comes back without a frame or a parent. setWsMenuModel attaches it when its menu needs
// it, and layoutSubviews gives it its place.
std::shared_ptr<Label> badge(const std::string& text, const Color& color, double fontSize) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Font::system(fontSize));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(color);
    label->setBorderColor(color);
    label->setBorderWidth(0.5);
    label->setCornerRadius(8);
    label->setClipsToBounds(true);
    return label;
}

// With no stored union record the user counts as not joined.
int64_t unionStatus() {
    auto info = MMUserInfoManager::sharedPaser()->weishangInfo();
    return info ? kit::readInteger(*info, "weishang_status") : 0;
}

} // namespace

int64_t ItemView::menuNumber(const std::string& menuId) {
    return kit::integerOf(kit::Value(menuId)).value_or(0);
}

// The constructor alone makes no subviews, and layoutSubviews expects them, so tiles must be made
// here. The colours come last because they are set on the line and the title label.
std::shared_ptr<ItemView> ItemView::initWithFrame(const Rect& frame) {
    auto tile = std::make_shared<ItemView>(frame);
    tile->m_line = std::make_shared<ImageView>();
    tile->addSubview(tile->m_line);
    tile->initUI();
    tile->initColorWithStatus(Utils::getNightModeStatus());
    return tile;
}

ItemView::ItemView(const Rect& frame) : View(frame) {}

void ItemView::initUI() {
    double width = Screen::current().applicationFrame().width();
    m_icon_img = std::make_shared<ImageView>();
    m_icon_img->setContentMode(ContentMode::ScaleAspectFit);
    m_icon_img->setCornerRadius(5);
    m_icon_img->setClipsToBounds(true);
    addSubview(m_icon_img);

    m_titleLabel = std::make_shared<Label>();
    // About 17.7 on the wide screen, 16 at a width of 375 and 14 at other widths.
    m_titleLabel->setFont(Font::system(width == union_wide::ScreenWidth ? 230.0 / 13 : width == 375 ? 16 : 14));
    m_titleLabel->setBackgroundColor(Color::clear());
    addSubview(m_titleLabel);

    m_descLabel = std::make_shared<Label>();
    m_descLabel->setFont(Font::system(width == union_wide::ScreenWidth ? 170.0 / 13 : 12));
    m_descLabel->setTextColor(Color::fromRGB(123, 123, 123));
    // Zero means no limit on lines, so the label's height decides how many fit, and the last one
    // is cut with an ellipsis.
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    m_descLabel->setBackgroundColor(Color::clear());
    addSubview(m_descLabel);

    m_uniqueLabel = badge("独家", Color::fromRGB(228, 44, 49), 12);
    m_reclabel = badge("推荐", Color::fromRGB(255, 138, 59), 12);
    m_testLabel = badge("测试", Color::fromRGB(173, 212, 77), 12);

    // Just one of m_joinLabel and m_lock_img is made; the other stays null, which is why later
    // code tests them. A change of status shows only in a newly built tile.
    if (unionStatus() != 0) {
        m_joinLabel = badge("已加入", Color::fromRGB(14, 180, 0), 10);
    } else {
        m_lock_img = std::make_shared<ImageView>();
        m_lock_img->setImage(bundlePicture("menu_lock.png"));
        // layoutSubviews does not place the lock, so it keeps the size set here.
        m_lock_img->sizeToFit();
        m_lock_img->setBackgroundColor(Color::clear());
        addSubview(m_lock_img);
    }
}

void ItemView::layoutSubviews() {
    View::layoutSubviews();
    double tileWidth = bounds().width();
    double screenWidth = Screen::current().applicationFrame().width();
    if (union_wide::isWideScreen()) {
        double icon = 40 * TileWideScale;
        double iconX = 10 * TileWideScale;
        // On the wide screen the text starts at about 72.7. The title ends at about 40.4, the
        // description runs from 45.4 to 80.4, and the marks start at 85.4, above the line at
        // 114.8.
        double textX = iconX + icon + 15;
        m_line->setFrame({0, 99.5 * TileWideScale, screenWidth, 0.5});
        m_icon_img->setFrame({iconX, 25, icon, icon});
        m_titleLabel->setFrame({textX, 20 * TileWideScale, tileWidth - textX, 15 * TileWideScale});
        m_descLabel->setFrame({textX, m_titleLabel->frame().maxY() + 5, tileWidth - textX - 10, 35});
        double marks = m_descLabel->frame().maxY() + 5;
        if (m_joinLabel) {
            m_joinLabel->setFrame({iconX, marks, 40, 16});
        }
        // The three badges share one place, since setWsMenuModel attaches at most one of them.
        m_uniqueLabel->setFrame({textX, marks, 40, 16});
        m_reclabel->setFrame({textX, marks, 44, 16});
        m_testLabel->setFrame({textX, marks, 40, 16});
        return;
    }
    bool tall = isTall();
    m_line->setFrame({0, tall ? 99.5 : 109.5, screenWidth, 0.5});
    m_icon_img->setFrame({10, 25, 40, 40});
    m_titleLabel->setFrame({55, 18, tileWidth - 55, 15});
    // On a tall screen the description ends at 73, the badge takes 74 to 89 and the line is at
    // 99.5. Otherwise the description ends at 83, the badge takes 84 to 99 and the line is at
    // 109.5.
    m_descLabel->setFrame({55, 33, tileWidth - 65, tall ? 40.0 : 50.0});
    if (m_joinLabel) {
        m_joinLabel->setFrame({10, 70, 40, 14});
    }
    double badgeY = m_descLabel->frame().maxY() + 1;
    for (const auto& label : {m_uniqueLabel, m_reclabel, m_testLabel}) {
        label->setFrame({55, badgeY, 38, 15});
    }
}

void ItemView::setWsMenuModel(std::shared_ptr<WsMenuModel> menu) {
    m_wsMenuModel = std::move(menu);
    // A tile may have shown another menu before, so all marks come off before the new menu's are
    // added. The joined mark is null for users outside the union.
    for (const auto& mark : {m_uniqueLabel, m_reclabel, m_testLabel, m_joinLabel}) {
        if (mark) {
            mark->removeFromSuperview();
        }
    }
    // Without a menu the marks and the lock go, while the icon, title and description keep their
    // last content.
    if (!m_wsMenuModel) {
        if (m_lock_img) {
            m_lock_img->removeFromSuperview();
        }
        return;
    }
    m_iconLoad =
        UIImageView_WebCache::setImageWithURL(m_icon_img, m_wsMenuModel->icon_url, bundlePicture("wsMenu_load.png"));
    m_titleLabel->setText(m_wsMenuModel->title);
    m_descLabel->setText(m_wsMenuModel->desc);
    int64_t number = menuNumber(m_wsMenuModel->menu_id);
    if (number == 11) {
        addSubview(m_reclabel);
    } else if (number == 8) {
        addSubview(m_uniqueLabel);
        if (m_joinLabel) {
            addSubview(m_joinLabel);
        }
    }
    // A badge attached just now may still have no frame, so a new layout pass is needed to place
    // it.
    setNeedsLayout();
}

// Call only after initUI, since it writes to the title label. The description keeps its one grey
// in both modes.
void ItemView::initColorWithStatus(bool night) {
    if (night) {
        setBackgroundColor(Color::fromRGB(43, 43, 43));
        m_titleLabel->setTextColor(Color::fromRGB(128, 128, 128));
        m_line->setBackgroundColor(Color::fromRGB(63, 63, 63));
    } else {
        m_titleLabel->setTextColor(Color::fromRGB(52, 52, 52));
        m_line->setBackgroundColor(Color::fromRGB(228, 228, 228));
    }
}
