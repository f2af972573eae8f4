/*
 * Builds the organiser strip in code and fills it in two stages. build lays out avatar, name,
 * stars and the tappable lower strip with placeholder values, using the signed-in seller's own
 * profile where there is one; setUserInfo_dic later overwrites all of these from the organiser's
 * data. The same data supplies the activity count for the list that a tap opens, while the
 * organiser's id comes separately through setUid, so both should be set before the strip is
 * tapped.
 */
#include "PreHeadView.h"

#include "ActivityScore.h"
#include "ActivityStyle.h"
#include "AppDelegate.h"
#include "BundlePicture.h"
#include "MMUserInfoManager.h"
#include "StarsView.h"
#include "UIImageView_WebCache.h"
#include "WsAcListController.h"

#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

namespace {

constexpr double HeadAvatarSide = 60;
constexpr double HeadMargin = 15;
// Shown from build until the organiser's data arrives; NoScore, with ASCII brackets, replaces it
// when that data holds a score of zero.
constexpr const char* NoScoreYet = "（暂无评分）";
constexpr const char* NoScore = "(暂无评分)";

} // namespace

// Building is kept out of the constructor because the tap handler needs a weak reference to the
// view, and none can be had before a shared_ptr owns it. A view made through the constructor alone
// stays empty.
std::shared_ptr<PreHeadView> PreHeadView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<PreHeadView>(frame);
    view->build();
    return view;
}

PreHeadView::PreHeadView(const Rect& frame) : View(frame) {}

void PreHeadView::build() {
    setBackgroundColor(Color::white());
    setBorderWidth(0.5);
    setBorderColor(activity_style::frameGrey());
    double width = bounds().width();

    m_avatar = std::make_shared<ImageView>(Rect{HeadMargin, HeadMargin, HeadAvatarSide, HeadAvatarSide});
    m_avatar->setBorderWidth(0.5);
    m_avatar->setBorderColor(activity_style::frameGrey());
    m_avatar->setClipsToBounds(true);
    addSubview(m_avatar);

    double textX = m_avatar->frame().maxX() + HeadMargin;
    // The avatar spans 15 to 75, so the text starts at 90; in a strip 320 wide the name gets 220
    // points and ends at 310, 10 short of the edge.
    m_nameLabel = std::make_shared<Label>(Rect{textX, HeadMargin, width - 100, 20});
    m_nameLabel->setFont(Font::named("宋体", 16));
    m_nameLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    addSubview(m_nameLabel);

    // A seller sees the own profile until the organiser's arrives.
    auto users = MMUserInfoManager::sharedPaser();
    if (users->userIsWeiShang()) {
        // Missing profile data becomes an empty object, so the reads below still have an object to
        // look in.
        kit::Value own = users->weishangInfo().value_or(kit::Value::object());
        m_nameLabel->setText(kit::readText(own, "weixin_name"));
        showAvatar(kit::readText(own, "wx_avatar_img"));
    }

    m_starsView = StarsView::initWithStarSize({StarsView::SmallStarSide, StarsView::SmallStarSide},
                                              StarsView::SmallStarSpace, StarsView::RatingStarCount);
    m_starsView->setSelectable(false);
    m_starsView->setScore(0);
    // The stars view sizes itself from the star size, gap and count, so its frame is read back and
    // just the origin moved; the score label is then placed 6 points to its right.
    Rect stars = m_starsView->frame();
    stars.origin = {textX, m_nameLabel->frame().maxY() + 5};
    m_starsView->setFrame(stars);
    addSubview(m_starsView);
    m_scoreLabel = activity_style::label({stars.maxX() + 6, stars.minY(), 100, 15}, NoScoreYet, Font::system(12),
                                         activity_style::lightText());
    addSubview(m_scoreLabel);

    buildInfoStrip();
}

void PreHeadView::buildInfoStrip() {
    // Needs the avatar's frame, so build calls this last. The avatar ends at 75 and the strip
    // starts at 85, which leaves it 35 points at the standard height of 120.
    double top = m_avatar->frame().maxY() + 10;
    double width = bounds().width();
    auto strip = std::make_shared<View>(Rect{0, top, width, bounds().height() - top});
    auto rule = std::make_shared<View>(Rect{0, 0, width, 0.5});
    rule->setBackgroundColor(activity_style::frameGrey());
    strip->addSubview(rule);
    double height = strip->bounds().height();
    m_moneyLabel = activity_style::label({HeadMargin, 0, 100, height}, "总金额:0元", Font::system(13),
                                         activity_style::lightText());
    strip->addSubview(m_moneyLabel);
    m_countLabel = activity_style::label({m_moneyLabel->frame().maxX(), 0, 100, height}, "活动:0次", Font::system(13),
                                         activity_style::red());
    strip->addSubview(m_countLabel);
    auto arrow = std::make_shared<ImageView>(bundlePicture("arrowPoint.png"));
    // If the picture can't be loaded the arrow gets a zero size; the strip still takes taps, since
    // the gesture sits on the strip itself.
    Size arrowSize = arrow->image() ? arrow->image()->size() : Size{};
    arrow->setFrame({width - 25 - arrowSize.width, (height - arrowSize.height) / 2, arrowSize.width, arrowSize.height});
    strip->addSubview(arrow);
    strip->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<PreHeadView>()](GestureRecognizer&) {
            if (auto head = weak.lock()) {
                head->gotoActivityListVC();
            }
        }));
    addSubview(strip);
}

void PreHeadView::showAvatar(const std::string& url) {
    // The load's handle is kept in a member, and a second call replaces it: first the seller's own
    // picture, then the organiser's.
    m_avatarLoad = UIImageView_WebCache::setImageWithURL(m_avatar, url, bundlePicture("goods_cell_place.png"));
}

void PreHeadView::setUserInfo_dic(kit::Value userInfo) {
    m_userInfo_dic = std::move(userInfo);
    const kit::Value& info = m_userInfo_dic;
    m_nameLabel->setText(kit::readText(info, "weixin_name"));
    showAvatar(kit::readText(info, "wx_avatar_img"));
    // A missing sum or count reads as "0", the same text build starts with.
    m_moneyLabel->setText("总金额:" + kit::readText(info, "ac_sum_money", "0") + "元");
    m_countLabel->setText("活动:" + kit::readText(info, "ac_sum_count", "0") + "次");
    // The server's score is a single-precision number.
    m_starsView->setScore(static_cast<float>(kit::readDouble(info, "ac_avg_score")));
    // The score is read back from the stars view rather than from the data, so the text and the
    // stars state the same value.
    double score = m_starsView->score();
    m_scoreLabel->setText(score != 0 ? activity_score::rated(score) : NoScore);
}

void PreHeadView::gotoActivityListVC() {
    auto list = std::make_shared<WsAcListController>();
    list->setAc_count(kit::readInteger(m_userInfo_dic, "ac_sum_count"));
    list->setUid(m_uid);
    // A view has no navigation stack of its own, so the app's main one is used.
    AppDelegate::current()->nav()->pushViewController(list, true);
}
