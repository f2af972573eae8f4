/*
 * Lays out one exchange record a single time, in viewDidLoad, so the record has to be set before
 * the view loads; a later setEntity doesn't redraw the page. The state strip has a fixed height,
 * while the gift part grows with its name and returns its bottom edge, from which the information
 * part starts. The member starts as an empty record, so a page that was given none still loads,
 * but a null one must not be set, as the build steps dereference it.
 */
#include "CreditEntityViewController.h"

#include "CreditRecordStyle.h"
#include "EntityInfoView.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

void CreditEntityViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(m_entity->detail);
    view()->setBackgroundColor(Color::white());
    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_contentView);
    double width = m_contentView->bounds().width();
    buildStateStrip(width);
    // With a short name the picture ends at 95.5, the line under it at 106, and the information
    // starts at 126.
    buildInfo(buildGift(width) + 20, width);
    if (Utils::getNightModeStatus()) {
        // Added last, and to the page instead of the scroll view, so it lies over the content and
        // stays in place while that scrolls.
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void CreditEntityViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        // Done on each appearance, not just on loading, because a page shown in between may have
        // hidden the bar.
        nav->setNavigationBarHidden(false, animated);
    }
}

void CreditEntityViewController::buildStateStrip(double width) {
    auto strip = std::make_shared<kit::ui::View>(Rect{0, 0, width, 40});
    strip->setBackgroundColor(credit_record_style::stripBackground());
    m_stateLabel = UILabel_Utils::defLabelWithFrame({20, 0, 280, 40}, Font::system(16));
    const CreditEntity& entity = *m_entity;
    switch (entity.intStatus) {
    case CreditEntity::NotShipped:
        m_stateLabel->setText("未发货    请等待...");
        m_stateLabel->setTextColor(credit_record_style::stateGrey());
        break;
    case CreditEntity::Shipped:
        m_stateLabel->setText("已发货    " + entity.strTransCompany + " " + entity.strTransNumbers);
        m_stateLabel->setTextColor(credit_colors::brandRed());
        break;
    case CreditEntity::OutOfStock:
        m_stateLabel->setText("积分已退回    +" + std::to_string(entity.score));
        m_stateLabel->setTextColor(credit_record_style::stateGrey());
        break;
    // An unknown state, such as the initial 0, leaves the label without text. The strip keeps its
    // 40 points anyway, which the fixed positions below depend on.
    default:
        break;
    }
    strip->addSubview(m_stateLabel);
    m_contentView->addSubview(strip);
    m_contentView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 40, width, 0.5}));
}

double CreditEntityViewController::buildGift(double width) {
    const CreditEntity& entity = *m_entity;
    auto picture = std::make_shared<kit::ui::ImageView>(Rect{20, 45.5, 50, 50});
    UIImageView_WebCache::setImageWithURL(picture, entity.image, nullptr);
    m_contentView->addSubview(picture);

    // The name gets what the picture and the credits leave: on a 320 wide page it runs from 80 to
    // 240, exactly where the credits begin. Its measured height is capped at 100.
    double nameHeight = Utils::sizeWithString(entity.detail, {width - 160, 100}, Font::system(15)).height;
    auto name = UILabel_Utils::defLabelWithFrame({80, 45.5, width - 160, nameHeight + 5}, Font::system(15));
    name->setText(entity.detail);
    m_contentView->addSubview(name);

    auto credits = UILabel_Utils::defLabelWithFrame({width - 80, 45.5, 60, 30}, Font::system(15));
    credits->setTextColor(credit_colors::brandRed());
    credits->setTextAlignment(kit::ui::TextAlignment::Right);
    credits->setText("-" + std::to_string(entity.score) + "分");
    m_contentView->addSubview(credits);

    // Goes 10 points under the lower of name and picture, so neither a long name nor a short one
    // lets the line cut through them.
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame(
        {0, std::max(name->frame().maxY(), picture->frame().maxY()) + 10, width, 0.5});
    m_contentView->addSubview(line);
    return line->frame().maxY();
}

void CreditEntityViewController::buildInfo(double top, double width) {
    const CreditEntity& entity = *m_entity;
    // The height of 1 is a start value. The frame is read again after setGiftInfo, so a height the
    // view takes on from its texts counts towards the scrollable size.
    auto info = std::make_shared<EntityInfoView>(Rect{0, top, width, 1});
    info->setGiftInfo(entity.giftInfo, entity.useRule, entity.useDesc);
    m_contentView->addSubview(info);
    m_contentView->setContentSize({width, info->frame().maxY()});
}
