/*
 * Draws one SetModel as a row and lets the row's switch do its own work. setCurSet() is the way
 * in: it strips what the former kind added, recolours the row, then lets drawKind() add the text
 * or switch of the new kind. Switch actions write their setting first and, where others must
 * follow, post a notification afterwards. The three home-block switches share one path, which goes
 * through a confirmation alert the first time and comes back in mmAlertView().
 */
#include "MineViewCell.h"

#include "app/AppDelegate.h"
#include "net/state/MMUserInfoManager.h"
#include "store/MMJsonPaserManager.h"
#include "store/NoticeModel.h"
#include "store/RecordFields.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

#include <array>

using namespace kit::ui;

namespace {

// One line of the look table, matched against setCat(). The icon may be empty but must not be
// null, since drawKind() reads its first character.
struct RowLook {
    int64_t kind;
    const char* icon; // empty: none
    bool arrow;
};

// Kinds 15, 16, 19 and 23 to 25 show a switch, 0 and 10 a right-hand text; the table says which
// icon and whether the arrow shows. Kinds not listed: no icon, the arrow.
constexpr std::array<RowLook, 24> RowLooks = {{
    {SetModel::PointsRecord, "mineView_points_record.png", true},
    {SetModel::CreditShop, "mineView_creditshop.png", true},
    {SetModel::Notice, "mineView_notice.png", true},
    {SetModel::Orders, "mineView_orders.png", true},
    {SetModel::Tryout, "mineView_tryout.png", true},
    {SetModel::SharedArticles, "mineView_share.png", true},
    {SetModel::Stare, "mineView_stare.png", true},
    {SetModel::Alert, "mineView_alert.png", true},
    {SetModel::ListStyle, "mineView_style.png", true},
    {SetModel::ClearCache, "", true},
    {SetModel::Version, "", false},
    {SetModel::About, "", true},
    {SetModel::Suggestion, "mineView_suggestion.png", true},
    {SetModel::PicturesOnCellular, "", false},
    {SetModel::Push, "", false},
    {SetModel::JoinUs, "mineView_join.png", true},
    {SetModel::ClearBrowse, "", true},
    {SetModel::NightMode, "night.png", false},
    {SetModel::ShopCart, "mineView_shopcart.png", true},
    {SetModel::RecommendApp, "mineView_recApp.png", true},
    {SetModel::RecShow, "mineView_show.png", true},
    {SetModel::ShowFuli, "mineView_fuli.png", false},
    {SetModel::ShowHot, "mineView_hot.png", false},
    {SetModel::ShowSearch, "mineView_search.png", false},
}};

// A home recommend block behind the switches of kinds 23 to 25, by alert tag 1 to 3.
struct HomeBlock {
    // Tells whether the question has been asked before; while it reads false, switching off opens
    // the alert instead of storing anything.
    const char* firstHideSetting;
    const char* confirmation;
    // True means hidden, the opposite of what the switch displays.
    const char* hiddenSetting;
    const char* postedObject;
};

// Position is meaning here: tag 1 is entry 0, and hiddenFuLi(), hiddenHot() and hiddenSearch()
// index 0, 1 and 2 directly. Moving an entry would make a switch hide another block.
constexpr std::array<HomeBlock, 3> HomeBlocks = {{
    {"firstHiddenFuli", "确定隐藏首页推荐中“福利信息”吗？", MineViewCell::HiddenFuLiSetting, "mineView_fuli"},
    {"firstHiddenHot", "确定隐藏首页推荐中“24小时畅销”吗？", MineViewCell::HiddenHotSetting, "mineView_hot"},
    {"firstHiddenSearch", "确定隐藏首页推荐中“热搜宝贝”吗？", MineViewCell::HiddenSearchSetting, "mineView_search"},
}};

// Tag 2 gives HomeBlocks[1], the hot goods; 0 or 4 gives null, which callers with a tag from
// outside must test for.
const HomeBlock* homeBlock(int64_t tag) {
    return tag >= 1 && tag <= int64_t(HomeBlocks.size()) ? &HomeBlocks[size_t(tag - 1)] : nullptr;
}

void storeBool(const char* key, bool value) {
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setBool(key, value);
    settings.synchronize();
}

// The setting is stored before the post, so an observer that reads it while handling the
// notification finds the new value.
void storeHidden(const HomeBlock& block, bool hidden) {
    storeBool(block.hiddenSetting, hidden);
    kit::AppContext::current().notifications().post(MineViewCell::ReloadCollectionViewNotification,
                                                    std::string(block.postedObject));
}

// Row positions are reckoned from the screen's width and not the cell's, so the cell is expected
// to span the screen.
double screenBoundsWidth() {
    return Screen::current().bounds().width();
}

// "  %@分" with the logged-in user's score, "未登录" otherwise.
std::string pointsText() {
    auto user = MMUserInfoManager::sharedPaser();
    if (!user->userIsLogin()) {
        return "未登录";
    }
    // The score stays 0 when the user is logged in but has no record, or one that is not an
    // object; the row then reads "  0分".
    int64_t score = 0;
    if (auto record = user->curUserInfo(); record && record->is_object()) {
        auto found = record->find("score");
        // A missing field is passed on as a null pointer, because the end iterator must not be
        // dereferenced.
        replyRule::keep(score, found == record->end() ? nullptr : &*found);
    }
    return "  " + std::to_string(score) + "分";
}

} // namespace

std::shared_ptr<MineViewCell> MineViewCell::initWithStyle(TableViewCellStyle style,
                                                          const std::string& reuseIdentifier) {
    // build() is a separate step because it takes a weak handle to the cell for its observer, so
    // the cell must already have its shared owner.
    auto cell = std::make_shared<MineViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

std::shared_ptr<MineViewCell> MineViewCell::dequeue(TableView& tableView) {
    // The cast gives null both for an empty queue and for a cell of another class, and either way
    // a new cell is made. A reused cell still carries its former row until setCurSet() is called.
    if (auto reused = std::dynamic_pointer_cast<MineViewCell>(tableView.dequeueReusableCell(ReuseIdentifier))) {
        return reused;
    }
    auto cell = initWithStyle(TableViewCellStyle::Default, ReuseIdentifier);
    cell->setAccessoryType(TableViewCellAccessory::None);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

MineViewCell::MineViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void MineViewCell::build() {
    double width = screenBoundsWidth();
    setBackgroundColor(Color::clear());
    // Reaches past both edges: on a screen 320 wide it runs from -20 to 340. It is added first so
    // that the other views lie above it.
    m_bgview = std::make_shared<View>(Rect{-20, 0, width + 40, RowHeight});
    contentView()->addSubview(m_bgview);

    // The icon is centred in the row: 8.5 + 28 / 2 = 22.5, half of 45.
    m_leftImageView = std::make_shared<ImageView>(Rect{15, 8.5, 28, 28});
    contentView()->addSubview(m_leftImageView);

    m_titleLabel = std::make_shared<Label>(Rect{58, 0, 230, RowHeight});
    m_titleLabel->setBackgroundColor(Color::clear());
    m_titleLabel->setFont(Font::system(Screen::current().applicationFrame().size.width == 414 ? 16 : 14));
    contentView()->addSubview(m_titleLabel);

    // Left without a size here; initColor() sets the frame once it has the arrow picture.
    m_rightImage = std::make_shared<ImageView>(Rect{});
    contentView()->addSubview(m_rightImage);

    // 44.5 + 0.5 = 45, so the line sits on the row's lower edge.
    m_line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 44.5, width + 3, 0.5});
    contentView()->addSubview(m_line);

    // The cell holds the observer's token, so a strong handle in the callback could keep the cell
    // alive through its own observer.
    std::weak_ptr<MineViewCell> weak = weakSelf<MineViewCell>();
    m_nightModeObserver =
        kit::AppContext::current().notifications().addObserver(NightModeSetting, [weak](const kit::Notification&) {
            if (auto self = weak.lock()) {
                self->initColor();
            }
        });
    // Has to come last, as it touches the background, title, line, icon and arrow views made
    // above.
    initColor();
}

// Reads the stored mode instead of taking it as an argument, so whoever changes the mode must
// store it before calling or posting.
void MineViewCell::initColor() {
    bool night = Utils::getNightModeStatus();
    m_bgview->setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::white());
    m_titleLabel->setTextColor(night ? Color::fromRGB(128, 128, 128) : Color::fromRGB(51, 51, 51));
    m_line->setBackgroundColor(night ? Color::fromRGB(63, 63, 63) : Color::fromRGB(228, 228, 228));
    m_leftImageView->setAlpha(night ? 0.7 : 1);
    ImagePtr arrow = bundlePicture(night ? "night_gray_arrpo.png" : "gray_arrpo.png");
    m_rightImage->setImage(arrow);
    // Without a picture the size is empty and the frame collapses. An arrow of 8 by 14 on a screen
    // 320 wide lands at x = 320 - 15 - 8 = 297, y = 22 - 7 = 15.
    Size size = arrow ? arrow->size() : Size{};
    m_rightImage->setFrame({screenBoundsWidth() - 15 - size.width, 22 - size.height / 2, size.width, size.height});
}

// The order matters: drawKind() overwrites the switch and label pointers, so accessories not
// removed before it would stay in the row with nothing left to remove them by. A null set is drawn
// with an empty title and kind -1.
void MineViewCell::setCurSet(std::shared_ptr<SetModel> set) {
    m_curSet = std::move(set);
    m_titleLabel->setText(m_curSet ? m_curSet->setTitle() : std::string());
    removeAccessories();
    initColor();
    drawKind(m_curSet ? m_curSet->setCat() : -1);
}

void MineViewCell::removeAccessories() {
    // Walks over the addresses of the members so that reset() empties the members themselves.
    // Leaving the pointers set would make rowSwitch() answer with a switch no longer in the row.
    for (auto* control : {&m_imageSwitch, &m_pushSwitch, &m_nightSwitch}) {
        if (*control) {
            (*control)->removeFromSuperview();
            control->reset();
        }
    }
    if (m_rightLabel) {
        m_rightLabel->removeFromSuperview();
        m_rightLabel.reset();
    }
    // Only a pictures row follows the data-saving prompt; a reused row stops listening.
    m_imagePatternObserver.reset();
}

void MineViewCell::drawKind(int64_t kind) {
    const RowLook* look = nullptr;
    for (const auto& candidate : RowLooks) {
        if (candidate.kind == kind) {
            look = &candidate;
        }
    }
    // Sets the picture in every case, null included, so that a reused cell loses its former icon.
    m_leftImageView->setImage(look && *look->icon ? bundlePicture(look->icon) : nullptr);
    // Set both ways for the same reason: a cell that last hid its arrow must get it back.
    m_rightImage->setHidden(look && !look->arrow);

    auto& stored = kit::AppContext::current().settings();
    switch (kind) {
    case SetModel::PointsRecord:
        showRightText(pointsText());
        break;
    case SetModel::Version:
        showRightText(stored.boolForKey("Update") ? "有新版本，去升级" : "已是最新版本");
        break;
    case SetModel::PicturesOnCellular: {
        m_imageSwitch = addSwitch(stored.boolForKey(PicturesSetting), 25, &MineViewCell::switchImageState);
        std::weak_ptr<MineViewCell> weak = weakSelf<MineViewCell>();
        m_imagePatternObserver = kit::AppContext::current().notifications().addObserver(
            "changeimagePattern", [weak](const kit::Notification& notification) {
                if (auto self = weak.lock()) {
                    self->changeimagePattern(notification);
                }
            });
        break;
    }
    case SetModel::Push:
        m_pushSwitch = addSwitch(stored.boolForKey(PushSetting), 25, &MineViewCell::switchPushState);
        break;
    case SetModel::NightMode:
        m_nightSwitch = addSwitch(stored.boolForKey(NightModeSetting), 25, &MineViewCell::switchNightStatus);
        break;
    case SetModel::ShowFuli:
        // The setting says hidden and the switch says shown, hence the negation. The block rows
        // keep their switch in m_nightSwitch too, and that is where mmAlertView() looks for it.
        m_nightSwitch = addSwitch(!stored.boolForKey(HiddenFuLiSetting), 22.5, &MineViewCell::switchShowFuliStatus);
        break;
    case SetModel::ShowHot:
        m_nightSwitch = addSwitch(!stored.boolForKey(HiddenHotSetting), 22.5, &MineViewCell::switchShowHotStatus);
        break;
    case SetModel::ShowSearch:
        m_nightSwitch = addSwitch(!stored.boolForKey(HiddenSearchSetting), 22.5, &MineViewCell::switchShowSearchStatus);
        break;
    default:
        break;
    }
}

void MineViewCell::showRightText(const std::string& text) {
    // On a screen 320 wide the label runs from 120 to 280, which leaves 40 at the right for the
    // arrow.
    m_rightLabel = std::make_shared<Label>(Rect{screenBoundsWidth() - 200, 0, 160, RowHeight});
    m_rightLabel->setBackgroundColor(Color::clear());
    m_rightLabel->setFont(Font::system(16));
    m_rightLabel->setTextColor(Color::fromRGB(228, 44, 49));
    m_rightLabel->setTextAlignment(TextAlignment::Right);
    m_rightLabel->setText(text);
    contentView()->addSubview(m_rightLabel);
}

// Places the right edge 10 from the screen's edge: a switch 51 wide on a screen of 320 is centred
// at 320 - 10 - 25.5 = 284.5. The state is set before the action is attached, so drawing a row
// cannot run its action.
std::shared_ptr<Switch> MineViewCell::addSwitch(bool on, double centerY, void (MineViewCell::*action)(Control&)) {
    auto control = std::make_shared<Switch>();
    control->setOn(on);
    control->setCenter({screenBoundsWidth() - 10 - control->frame().width() / 2, centerY});
    control->addTarget(ControlEvent::ValueChanged, sharedSelf<MineViewCell>(), action);
    contentView()->addSubview(control);
    return control;
}

// At most one of the three is set, since a row's accessories are cleared before the next kind is
// drawn; the order of the tests decides nothing.
std::shared_ptr<Switch> MineViewCell::rowSwitch() const {
    return m_imageSwitch ? m_imageSwitch : m_pushSwitch ? m_pushSwitch : m_nightSwitch;
}

void MineViewCell::switchImageState(Control& sender) {
    storeBool(PicturesSetting, static_cast<Switch&>(sender).isOn());
}

void MineViewCell::changeimagePattern(const kit::Notification& notification) {
    bool on = notification.boolObject();
    if (m_imageSwitch) {
        m_imageSwitch->setOn(on, true);
    }
    // Stored even if no switch is there to move.
    storeBool(PicturesSetting, on);
}

void MineViewCell::switchPushState(Control& sender) {
    bool on = static_cast<Switch&>(sender).isOn();
    storeBool(PushSetting, on);
    auto notifications = kit::NotificationService::shared();
    if (!on) {
        // Every local notification goes, the sale reminders with the rest; their rows stay in the
        // reminder table, which is how switching push on again finds them.
        notifications->unregisterForRemoteNotifications();
        notifications->cancelAll();
        return;
    }
    // Puts back what cancelAll() removed: the notices the manager still reports for their hour,
    // then the reminders of stored goods. Null entries are skipped.
    for (const auto& notice : MMJsonPaserManager::sharedPaser()->noticeArray()) {
        if (notice && MMLocalNotificationManager::existLocalNotificationWithHour(notice->hour)) {
            MMLocalNotificationManager::addLocalNotificationWithNotice(notice);
        }
    }
    MMLocalNotificationManager::addNotifiOfStoredGoods();
    if (auto app = AppDelegate::current()) {
        app->registerAPNSWithOptions(kit::Value());
    }
}

// The value is read out first, because the sender may be the very switch released below. That
// switch comes back only with the next setCurSet(), as initColor() draws none.
void MineViewCell::switchNightStatus(Control& sender) {
    bool on = static_cast<Switch&>(sender).isOn();
    storeBool(NightModeSetting, on);
    if (m_nightSwitch) {
        m_nightSwitch->removeFromSuperview();
        m_nightSwitch.reset();
    }
    // The setting's key is also the notification's name. The post reaches this cell's own observer
    // too, which recolours it.
    kit::AppContext::current().notifications().post(NightModeSetting, on);
}

void MineViewCell::switchShowFuliStatus(Control& sender) {
    blockSwitchChanged(1, sender);
}

void MineViewCell::switchShowHotStatus(Control& sender) {
    blockSwitchChanged(2, sender);
}

void MineViewCell::switchShowSearchStatus(Control& sender) {
    blockSwitchChanged(3, sender);
}

// The tag must be 1 to 3, as the block is used without a null test. The first switch-off only
// opens the alert and stores nothing; later ones are stored at once, and switching on never asks.
void MineViewCell::blockSwitchChanged(int64_t tag, Control& sender) {
    const HomeBlock& block = *homeBlock(tag);
    bool shown = static_cast<Switch&>(sender).isOn();
    if (!shown && !kit::AppContext::current().settings().boolForKey(block.firstHideSetting)) {
        showAlert(tag);
        return;
    }
    storeHidden(block, !shown);
}

void MineViewCell::hiddenFuLi(bool hidden) {
    storeHidden(HomeBlocks[0], hidden);
}

void MineViewCell::hiddenHot(bool hidden) {
    storeHidden(HomeBlocks[1], hidden);
}

void MineViewCell::hiddenSearch(bool hidden) {
    storeHidden(HomeBlocks[2], hidden);
}

void MineViewCell::showAlert(int64_t tag) {
    const HomeBlock* block = homeBlock(tag);
    if (!block) {
        return;
    }
    // Asked once in the installation's life, whatever the answer.
    storeBool(block->firstHideSetting, true);
    auto alert = MMCustomAlertView::initWithTitle("", std::string(block->confirmation), "取消", "确定", "exc_not.png",
                                                  {20, 2}, MMCustomAlertView::Cancel::Left);
    // The tag travels with the alert, so the answer finds its block without asking which row the
    // cell shows by then.
    alert->setTag(tag);
    alert->setDelegate(weakSelf<MineViewCell>());
    alert->show();
}

// Button 1 confirms and stores the block as hidden; the switch is already off by then.
void MineViewCell::mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) {
    const HomeBlock* block = homeBlock(alert.tag());
    if (!block) {
        return;
    }
    if (buttonIndex == 1) {
        storeHidden(*block, true);
    } else if (m_nightSwitch) {
        // Nothing was stored when the alert opened, so declining only has to move the switch back.
        m_nightSwitch->setOn(true, true);
    }
}
