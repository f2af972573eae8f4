/*
 * Shows the result of a finished exchange as one scrolling page, built once when the view loads.
 * The layout runs top to bottom: the success head returns its bottom edge, the gift part starts
 * from that number, and the value it returns becomes the scroll height. Loading the page also asks
 * for the user's record and posts a notification, so it must only be opened once the exchange has
 * gone through.
 */
#include "EntityExcSuccessViewController.h"

#include "BundlePicture.h"
#include "CreditColors.h"
#include "EntityInfoView.h"
#include "GiftModel.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

void EntityExcSuccessViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // buildGift dereferences the model without a check, so a page opened with no gift gets a
    // default one here, before the title is read.
    if (!m_inteModel) {
        m_inteModel = GiftModel::initInte();
    }
    // The server has taken the credits: the stored balance follows from the user's record.
    MMUserInfoManager::sharedPaser()->getUserInfo();
    setTitle(m_inteModel->inteTitle);
    view()->setBackgroundColor(Color::white());
    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_contentView);
    // The inner call runs first, so the scroll view must already exist and both parts are added in
    // reading order.
    double height = buildGift(buildSuccessHead());
    m_contentView->setContentSize({m_contentView->bounds().size.width, height});
    kit::AppContext::current().notifications().post("GetUserTaskList");
}

double EntityExcSuccessViewController::buildSuccessHead() {
    const double width = m_contentView->bounds().size.width;
    auto mark = std::make_shared<kit::ui::ImageView>(Rect{20, 20, 66, 66});
    mark->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    mark->setImage(bundlePicture("exc_success.png"));
    m_contentView->addSubview(mark);
    auto done = UILabel_Utils::defLabelWithFrame({96, 20, 280, 30}, Font::system(18));
    done->setTextColor(credit_colors::brandRed());
    done->setText("恭喜你，兑换成功！");
    m_contentView->addSubview(done);
    auto where = UILabel_Utils::defLabelWithFrame({96, done->frame().maxY(), 200, 50}, Font::system(13));
    where->setTextColor(Color::fromRGB(166, 166, 166));
    where->setText("在我的积分记录中，可看到所有的兑换记录哦");
    m_contentView->addSubview(where);
    // The labels stack from 20: 30 for the first and 50 for the second end at 100, so the line
    // sits at 110 and the gift part is told to start at 110.5.
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, where->frame().maxY() + 10, width, 0.5});
    m_contentView->addSubview(line);
    return line->frame().maxY();
}

double EntityExcSuccessViewController::buildGift(double top) {
    const GiftModel& gift = *m_inteModel;
    const double width = m_contentView->bounds().size.width;
    auto picture = std::make_shared<kit::ui::ImageView>(Rect{20, top + 20, 70, 70});
    picture->setBackgroundColor(Color::clear());
    picture->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(picture, gift.inteImage, nullptr);
    m_contentView->addSubview(picture);
    const Font titleFont = Font::system(16);
    // The title starts at 100 and ends at width - 80, exactly where the cost label begins. On a
    // 320 wide page it spans 100 to 240 and the cost 240 to 305.
    double titleHeight = Utils::sizeWithString(gift.inteTitle, {width - 180, 300}, titleFont).height + 10;
    auto title = UILabel_Utils::defLabelWithFrame({100, picture->frame().minY(), width - 180, titleHeight}, titleFont);
    title->setText(gift.inteTitle);
    m_contentView->addSubview(title);
    auto cost = UILabel_Utils::defLabelWithFrame({width - 80, picture->frame().minY(), 65, 65}, Font::system(18));
    cost->setTextColor(credit_colors::brandRed());
    cost->setTextAlignment(kit::ui::TextAlignment::Right);
    cost->setText("-" + Utils::stringFromInteger(gift.inteScore) + "分");
    m_contentView->addSubview(cost);
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, picture->frame().maxY() + 20, width, 0.5});
    m_contentView->addSubview(line);
    auto info = std::make_shared<EntityInfoView>(Rect{0, line->frame().maxY() + 20, width, 1});
    // The view is created 1 high and gets its real height in this call, so its bottom edge may be
    // read only afterwards.
    info->setGiftInfo(gift.giftInfo, gift.useRule, gift.useDesc);
    m_contentView->addSubview(info);
    return info->frame().maxY();
}
