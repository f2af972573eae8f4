/*
 * Builds the two-row head of the union menu from the stored union record and answers its taps. The
 * upper row holds the avatar, name, badges and "更多" button, the lower one the user's code and the
 * announcements. The record is read once in initUI, and the status and code kept from it serve
 * both the drawing and the later actions, so a changed record needs a new head. Tap handlers hold
 * the head weakly and either push a screen or show an alert; the alert for joining reports back
 * through mmAlertView.
 */
#include "MenuHeadView.h"

#include "ChannelViewController.h"
#include "CheckViewController.h"
#include "MMUserInfoManager.h"
#include "MicroBusinessViewController.h"
#include "UnionWideScreen.h"

#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/UserPictures.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace kit::ui;

namespace {

const Color CodeLabelRed = Color::fromRGB(254, 84, 89);

std::shared_ptr<ImageView> picture(const std::string& name, const Rect& frame) {
    auto view = std::make_shared<ImageView>(frame);
    view->setImage(bundlePicture(name));
    return view;
}

std::shared_ptr<Label> boldLabel(const Rect& frame, double size, const std::string& text) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::boldSystem(size));
    label->setBackgroundColor(Color::clear());
    label->setText(text);
    return label;
}

} // namespace

// The head is two such rows, so it takes 120 on the wide screen and 100 on others.
double MenuHeadView::rowHeight(double screenWidth) {
    return screenWidth == union_wide::ScreenWidth ? 60 : 50;
}

// About 46.2 on the wide screen, which leaves a gap of about 6.9 above and below in a row of 60;
// elsewhere 40 in a row of 50 leaves 5.
double MenuHeadView::iconSide(double screenWidth) {
    return screenWidth == union_wide::ScreenWidth ? 600.0 / 13 : 40;
}

// The content is built after make_shared has finished, because the tap handlers need weakSelf,
// which has no owner to refer to while the constructor runs.
std::shared_ptr<MenuHeadView> MenuHeadView::initWithFrame(const Rect& frame) {
    auto head = std::make_shared<MenuHeadView>(frame);
    head->initUI();
    return head;
}

MenuHeadView::MenuHeadView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void MenuHeadView::initUI() {
    std::optional<kit::Value> info = MMUserInfoManager::sharedPaser()->weishangInfo();
    // An empty object stands in for a missing record, so the same reads serve both cases.
    kit::Value union_info = info ? *info : kit::Value::object();
    // The status and the code must be read before the rows are built: the upper row picks the
    // group picture by the status, and the lower row writes the code into its label.
    m_cer_status = kit::readInteger(union_info, "weishang_status");
    m_code = kit::readText(union_info, "code");
    // All positions come from the screen's width, not from the frame passed to initWithFrame.
    double width = Screen::current().applicationFrame().width();
    double row = rowHeight(width);
    double icon = iconSide(width);
    buildTopRow(width, row, icon, kit::readText(union_info, "weixin_name"), kit::readText(union_info, "wx_avatar_img"));
    addSubview(UIImageView_SeperateLine::perMaxSeperateLineWithPosition(row));
    buildBottomRow(width, row, icon);
}

// Returns an area already added to the head, so callers only fill it, in coordinates that start at
// its own corner. The head owns the area and the area its handler, so a strong capture would form
// a cycle.
std::shared_ptr<View> MenuHeadView::tapArea(const Rect& frame, void (MenuHeadView::*action)()) {
    auto area = std::make_shared<View>(frame);
    area->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<MenuHeadView>(), action](GestureRecognizer&) {
            if (auto head = weak.lock()) {
                ((*head).*action)();
            }
        }));
    addSubview(area);
    return area;
}

// Lays the row out from left to right, each part placed by the edge of the one before it, apart
// from the button, which is fixed to the right. The whole row opens the same screen as the button,
// and only the group badge has an action of its own.
void MenuHeadView::buildTopRow(double width, double row, double icon, const std::string& name,
                               const std::string& avatarURL) {
    double gap = (row - icon) / 2;
    auto top = tapArea({0, 0, width, row}, &MenuHeadView::moreAction);

    m_avatar = std::make_shared<ImageView>(Rect{10, gap, icon, icon});
    // Half the side as radius, together with the clipping, makes the square picture a circle.
    m_avatar->setCornerRadius(icon / 2);
    m_avatar->setClipsToBounds(true);
    m_avatar->setBorderWidth(0.5);
    m_avatar->setBorderColor(Color::fromRGB(242, 242, 242));
    m_avatar->setBackgroundColor(Color::clear());
    m_avatarLoad = UserPictures::shared()->setImageWithURL(m_avatar, avatarURL, bundlePicture("goods_cell_place.png"));
    top->addSubview(m_avatar);

    double nameX = m_avatar->frame().maxX() + 10;
    // The name takes its measured width up to a limit, and 5 more. At a width of 320 the avatar
    // ends at 50 and the limit is 132, so a name 100 wide gets 105 and a very long one gets 137
    // and is cut at its end.
    double nameWidth = std::min(Utils::sizeWithString(name, {240, 30}, Font::system(16)).width,
                                width - 88 - m_avatar->frame().maxX() - 50) +
                       5;
    m_nameLabel = boldLabel({nameX, (row - 30) / 2, nameWidth, 30}, 16, name);
    m_nameLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    top->addSubview(m_nameLabel);

    double badgeY = (row - 25) / 2;
    m_sellerBadge = picture("weishang_icon.png", {m_nameLabel->frame().maxX() + 6, badgeY, 25, 25});
    top->addSubview(m_sellerBadge);
    // Grey stands for status 0, the one case in which groupAction does anything.
    m_groupBadge = picture(m_cer_status != 0 ? "wsGroup_icon.png" : "wsGroup_grayIcon.png",
                           {m_sellerBadge->frame().maxX() + 8, badgeY, 25, 25});
    // The badge lies inside the row's tap area but has its own recognizer, so it must take touches
    // itself.
    m_groupBadge->setUserInteractionEnabled(true);
    m_groupBadge->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<MenuHeadView>()](GestureRecognizer&) {
            if (auto head = weak.lock()) {
                head->groupAction();
            }
        }));
    top->addSubview(m_groupBadge);

    m_moreButton = Button::make(ButtonType::Custom, {width - 70, gap, 55, icon});
    UIButton_Utils::setTitle(*m_moreButton, "更多");
    UIButton_Utils::setTitleColor(*m_moreButton, Color::black());
    m_moreButton->titleLabel()->setFont(Font::system(14));
    ImagePtr arrow = bundlePicture("moreBtn.png");
    UIButton_Utils::setNormalImage(*m_moreButton, arrow);
    // The picture goes to the right of the title.
    double arrowWidth = arrow ? arrow->size().width : 0;
    double titleWidth = Utils::sizeWithString("更多", {55, icon}, Font::system(14)).width;
    // Opposite insets move a part without resizing it. With an arrow 10 wide and a title 28 wide,
    // the title moves 10 to the left and the arrow 28 to the right, which swaps them. Without an
    // arrow picture the title stays where it is.
    m_moreButton->setTitleEdgeInsets({0, -arrowWidth, 0, arrowWidth});
    m_moreButton->setImageEdgeInsets({0, titleWidth, 0, -titleWidth});
    UIButton_Utils::addTarget(*m_moreButton, [weak = weakSelf<MenuHeadView>()](Control&) {
        if (auto head = weak.lock()) {
            head->moreAction();
        }
    });
    top->addSubview(m_moreButton);
}

// Splits the row into two tap areas with a thin divider between them. At a width of 320 the code
// half covers 0 to 160, the divider ends at 160.5, and the other half takes the remaining 159.5.
void MenuHeadView::buildBottomRow(double width, double row, double icon) {
    double gap = (row - icon) / 2;
    double half = width / 2;
    m_codeHalf = tapArea({0, row, half, row}, &MenuHeadView::codeAction);
    m_codeHalf->addSubview(picture("code_icon.png", {10, gap, icon, icon}));
    // The x here counts from the code half's own left edge: with an icon of 40 the label runs from
    // 60 to 160.
    m_codeLabel = boldLabel({10 + icon + 10, gap, 100, icon}, 15, "露米码  " + m_code);
    m_codeLabel->setTextColor(CodeLabelRed);
    // The label is two lines high: a code too long for the line goes under "露米码" whole
    // instead of being cut.
    m_codeLabel->setNumberOfLines(2);
    m_codeLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_codeHalf->addSubview(m_codeLabel);

    auto divider = std::make_shared<View>(Rect{half, row, 0.5, row});
    divider->setBackgroundColor(Color::fromRGB(216, 216, 216));
    addSubview(divider);

    m_announceHalf = tapArea({half + 0.5, row, half - 0.5, row}, &MenuHeadView::announceAction);
    m_announceHalf->addSubview(picture("announce_icon.png", {10, gap, icon, icon}));
    m_announceHalf->addSubview(boldLabel({10 + icon + 10, gap, 100, icon}, 15, "微商公告"));
}

void MenuHeadView::moreAction() {
    UnionWebPage::pushScreen(std::make_shared<MicroBusinessViewController>());
}

// Offers joining only to users with status 0; for any other status the tap does nothing. The
// delegate is set before the alert shows, so that its answer reaches mmAlertView.
void MenuHeadView::groupAction() {
    if (m_cer_status != 0) {
        return;
    }
    auto alert = MMCustomAlertView::initWithTitle(
        "你还没有加入露米微商联盟", "加入微商联盟后，你的微信号会在露米购物助手中展示，被百万购物用户浏览。",
        "立即加入微商联盟", "", "exc_not.png", {20, 2}, MMCustomAlertView::Cancel::Close);
    alert->showCloseBtn();
    alert->setDelegate(weakSelf<MenuHeadView>());
    alert->show();
}

// Shows the code read when the head was built. No delegate is set here, so this alert does not
// lead to mmAlertView.
void MenuHeadView::codeAction() {
    auto alert = MMCustomAlertView::init();
    alert->CodeAlertView(m_code, MMCustomAlertView::Cancel::Close);
    alert->show();
}

void MenuHeadView::announceAction() {
    auto channel = std::make_shared<ChannelViewController>();
    channel->setChannel_name("微商公告");
    channel->setChannel_id(AnnouncementChannel);
    UnionWebPage::pushScreen(channel);
    kit::Settings& settings = kit::AppContext::current().settings();
    // The flag marks that the announcements have been opened at least once. Testing it first
    // spares later openings the write and the synchronize.
    if (!settings.boolForKey(AnnouncementSetting)) {
        settings.setBool(AnnouncementSetting, true);
        settings.synchronize();
    }
}

// Only the alert of groupAction has the head as its delegate, so the status passed on is 0 here.
// The button index is ignored: whichever button the alert reports opens the check screen.
void MenuHeadView::mmAlertView(MMCustomAlertView&, int64_t) {
    CheckViewController::open(m_cer_status);
}
