/*
 * Builds the Mine page's head as the header of a table, fills it from the user's record and turns
 * taps into pushed screens. initWithFrame is the way in: it sets up the observers, builds the
 * views, then colours and fills them, and the later steps rely on views the earlier ones made.
 * What the head shows follows the record given to reloadUserInfo, while the tap handlers ask the
 * user manager afresh. m_isFirst links creation to the avatar refresh, which downloads anew once
 * per page.
 */
#include "MineView.h"

#include "AppColors.h"
#include "AppDelegate.h"
#include "AppScreen.h"
#include "BundlePicture.h"
#include "EditInfoViewController.h"
#include "GenderSelectController.h"
#include "LoginViewController.h"
#include "MMUserInfoManager.h"
#include "OrderTryViewController.h"
#include "SetUpViewController.h"
#include "goods/NavUniPush.h"
#include "watch/stare/StareViewController.h"

#include "net/state/StatUtils.h"
#include "store/WeiXinModel.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/UserPictures.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double AvatarButtonSide = 50;
constexpr double AvatarY = 35;
const Color RuleColor = Color::fromRGB(228, 228, 228);

struct ShortcutTile {
    MineView::Tile tag;
    const char* title;
    const char* icon;
};

// The order here is the order on screen, left to right. buildShortcutRow divides the width by a
// fixed 4, so a further tile needs that number changed too.
constexpr ShortcutTile Tiles[] = {
    {MineView::StareTile, "盯着的商品", "mineView_stare.png"},
    {MineView::CartTile, "购物车 ", "mineView_shopcart.png"},
    {MineView::OrdersTile, "我的订单 ", "mineView_orders.png"},
    {MineView::TrialsTile, "我的试用 ", "mineView_tryout.png"},
};

std::shared_ptr<Label> headLabel(const Font& font) {
    auto label = std::make_shared<Label>(Rect{});
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

// A missing record and a record whose flag is off both count as logged out.
bool isLoggedIn(const std::optional<kit::Value>& user) {
    return user && kit::readFlag(*user, "isActived");
}

// The avatar's address: "avatar_200_200" of the record's "avatar" dictionary, when it is one.
std::optional<std::string> userAvatarURL(const kit::Value& user) {
    // Nothing is returned when "avatar" is no dictionary or the address is absent or null, and the
    // caller then leaves the picture alone. An address that gives no text becomes an empty string,
    // which still goes on to the loader.
    const kit::Value* avatar = kit::member(user, "avatar");
    const kit::Value* url = avatar && avatar->is_object() ? kit::member(*avatar, "avatar_200_200") : nullptr;
    if (!url || url->is_null()) {
        return std::nullopt;
    }
    return kit::textOf(*url).value_or("");
}

} // namespace

std::shared_ptr<MineView> MineView::initWithFrame(const Rect& frame) {
    // The building is done here and not in the constructor because the handlers take weak
    // references to the page, which exist only once a shared_ptr owns it.
    auto view = std::make_shared<MineView>(frame);
    view->observeNotifications();
    auto users = MMUserInfoManager::sharedPaser();
    if (users->userIsLogin()) {
        users->getUserInfo();
    }
    view->buildViews();
    view->applyNightMode(Utils::getNightModeStatus());
    view->getUserTaskList();
    view->reloadUserInfo(users->curUserInfo());
    view->statPV();
    // Set after the reload above on purpose: that reload still sees false and may show the kept
    // avatar at once, and the next refresh with an address is the one that downloads anew.
    view->m_isFirst = true;
    return view;
}

MineView::MineView(const Rect& frame) : View(frame) {
    // With UserInfoHeight at 160 this leaves 61 or 57 points for the shortcut tiles. The builders
    // read it, so it has to be set before they run.
    m_headHeight = app_screen::isWide() ? 221 : 217;
    setBackgroundColor(Color::fromRGB(247, 247, 247));
}

void MineView::buildViews() {
    // The order matters: this call makes m_headView, the next one makes m_userInfoView inside it,
    // and the head buttons are added to that.
    buildTableView();
    buildUserInfoView();
    buildHeadButtons();
    buildShortcutRow();
    // Added after the tiles, whose white background reaches the head's lower edge and would
    // otherwise cover the line. In a head of 217 it lies at 216.5.
    auto rule = std::make_shared<View>(Rect{0, m_headHeight - 0.5, bounds().width(), 0.5});
    rule->setBackgroundColor(RuleColor);
    m_headView->addSubview(rule);
    m_tableView->setTableHeaderView(m_headView);
}

void MineView::buildTableView() {
    m_tableView = std::make_shared<TableView>(bounds(), TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setAlwaysBounceVertical(true);
    auto footer = std::make_shared<View>(Rect{0, 0, bounds().width(), 0.5});
    footer->setBackgroundColor(Color::clear());
    m_tableView->setTableFooterView(footer);
    // Weak, because the table is a subview of this page and a strong reference back would form a
    // cycle.
    m_tableView->setDataSource(weakSelf<MineView>());
    m_tableView->setDelegate(weakSelf<MineView>());
    addSubview(m_tableView);
    m_headView = std::make_shared<View>(Rect{0, 0, bounds().width(), m_headHeight});
}

void MineView::buildUserInfoView() {
    double width = bounds().width();
    m_userInfoView = std::make_shared<View>(Rect{0, 0, width, UserInfoHeight});
    m_userInfoView->setBorderWidth(0.5);
    m_userInfoView->setBorderColor(app_colors::brandRed());
    auto weak = weakSelf<MineView>();
    m_userInfoView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto page = weak.lock()) {
            page->userInfoTapAction();
        }
    }));
    m_headView->addSubview(m_userInfoView);

    // The full frame is given here although layoutHead sets it again, since layoutHead first reads
    // the avatar's lower edge to place the labels.
    m_avatar =
        Button::make(ButtonType::Custom, {(width - AvatarButtonSide) / 2, AvatarY, AvatarButtonSide, AvatarButtonSide});
    m_avatar->setCornerRadius(AvatarButtonSide / 2);
    m_avatar->setClipsToBounds(true);
    m_avatar->setBorderColor(Color::white());
    m_avatar->setBackgroundColor(Color::clear());
    m_avatar->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock()) {
            page->normalLoginTap();
        }
    });
    m_userInfoView->addSubview(m_avatar);

    m_unLoginLabel = headLabel(Font::system(14));
    m_unLoginLabel->setText("未登录");
    m_unLoginLabel->setCornerRadius(4);
    m_userInfoView->addSubview(m_unLoginLabel);
    m_nickLabel = headLabel(Font::boldSystem(17));
    m_nickLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    m_userInfoView->addSubview(m_nickLabel);

    m_genderBtn = Button::make(ButtonType::Custom);
    m_genderBtn->setBorderWidth(0.5);
    m_genderBtn->setBorderColor(Color::fromRGB(255, 112, 116));
    m_genderBtn->setCornerRadius(12);
    m_genderBtn->setImage(bundlePicture("mineView_gender.png"));
    m_genderBtn->setImageEdgeInsets({2, 0, 0, 5});
    m_genderBtn->titleLabel()->setFont(Font::system(13));
    m_genderBtn->setTitle(getGender());
    m_genderBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock()) {
            page->genderAction();
        }
    });
    m_userInfoView->addSubview(m_genderBtn);
    // Only possible now that the avatar, both labels and the gender button exist; the last three
    // have had no position until this call.
    layoutHead();
}

void MineView::buildHeadButtons() {
    auto weak = weakSelf<MineView>();
    m_backButton = UIButton_Utils::navLeftBackBtnWithFrame({0, 20, 60, 44});
    m_backButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock()) {
            page->naviBackAction();
        }
    });
    m_userInfoView->addSubview(m_backButton);

    m_btnSet = Button::make(ButtonType::Custom, {bounds().width() - 50, 20, 50, 44});
    m_btnSet->setImage(bundlePicture("mineView_setting.png"));
    m_btnSet->setImageEdgeInsets({0, 10, 0, 18});
    m_btnSet->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock()) {
            page->setButtonClicked();
        }
    });
    m_userInfoView->addSubview(m_btnSet);
}

void MineView::buildShortcutRow() {
    // At a width of 320 each tile is 80 wide. On a wide screen the icon starts at 29.5 and ends at
    // height 33, and the title takes 35 to 55 of the tile's 61; otherwise the title takes 31 to 51
    // of 57.
    double width = bounds().width() / 4;
    double height = m_headHeight - UserInfoHeight;
    double icon = app_screen::isWide() ? 21 : 17;
    auto weak = weakSelf<MineView>();
    for (size_t index = 0; index < std::size(Tiles); ++index) {
        const ShortcutTile& shortcut = Tiles[index];
        auto tile = Button::make(ButtonType::Custom, {width * double(index), UserInfoHeight, width, height});
        tile->setTag(shortcut.tag);
        tile->setBackgroundColor(Color::white());
        tile->addTarget(ControlEvent::TouchUpInside, [weak, tag = shortcut.tag](Control&) {
            if (auto page = weak.lock()) {
                page->btnAction(tag);
            }
        });
        auto iconView = std::make_shared<ImageView>(Rect{(width - icon) / 2, 12, icon, icon});
        iconView->setImage(bundlePicture(shortcut.icon));
        tile->addSubview(iconView);
        auto title = std::make_shared<Label>(Rect{0, iconView->frame().maxY() + 2, width, 20});
        title->setFont(Font::system(app_screen::isWide() ? 13 : 12));
        title->setTextColor(Color::fromRGB(51, 51, 51));
        title->setTextAlignment(TextAlignment::Center);
        title->setText(shortcut.title);
        tile->addSubview(title);
        m_headView->addSubview(tile);
    }
}

void MineView::layoutHead() {
    double width = bounds().width();
    // 35 + 50 + 10 gives 95. The nickname then reaches 120 and the gender button takes 127.5 to
    // 149.5, inside the 160 of the red area. Both labels start at the same height because
    // reloadUserInfo shows just one of them.
    double below = m_avatar->frame().maxY() + 10;
    m_avatar->setFrame({(width - AvatarButtonSide) / 2, AvatarY, AvatarButtonSide, AvatarButtonSide});
    m_unLoginLabel->setFrame({width / 8, below, width * 3 / 4, 15});
    m_nickLabel->setFrame({width / 8, below, width * 3 / 4, 25});
    m_genderBtn->setFrame({(width - 90) / 2, m_nickLabel->frame().maxY() + 7.5, 90, 22});
}

void MineView::reloadUserInfo(const std::optional<kit::Value>& user) {
    // The head is first put into its logged-out look and the logged-in branch then changes what
    // differs, so a logout needs no clean-up of its own. The old nickname keeps its text but is
    // hidden.
    m_userInfoView->setUserInteractionEnabled(true);
    m_unLoginLabel->setHidden(false);
    m_avatar->setImage(bundlePicture("mineView_head_place.png"));
    m_avatar->setBorderWidth(0);
    layoutHead();
    if (!isLoggedIn(user)) {
        m_nickLabel->setHidden(true);
    } else {
        m_nickLabel->setHidden(false);
        m_unLoginLabel->setHidden(true);
        showNickname(*user);
        m_avatar->setBorderWidth(0.75);
        refreshHeadIconWithUserInfo(*user);
        m_tableView->reloadData();
    }
    // Done in both cases, so the menu is rebuilt on a login as well as on a logout.
    reloadSetMenu();
}

// A JSON null nickname keeps the one shown; a missing or empty one shows nothing.
void MineView::showNickname(const kit::Value& user) {
    const kit::Value* name = kit::member(user, "user_name");
    if (name && name->is_null()) {
        return;
    }
    m_nickLabel->setText(name ? kit::textOf(*name).value_or("") : std::string());
}

// The first refresh after the page was made downloads the avatar anew and keeps it under
// "AvatarImage" (unless a new avatar is accepted before it lands); every other one shows the kept
// picture while the address loads.
void MineView::refreshHeadIconWithUserInfo(const kit::Value& user) {
    std::optional<std::string> url = userAvatarURL(user);
    if (!url) {
        return;
    }
    auto loader = kit::ImageLoader::shared();
    // Copied before the flag is cleared, because the load below still needs the answer. A user
    // without an address returns earlier and leaves the flag set for the next refresh.
    bool storeAnew = m_isFirst;
    // The picture already on the button is the fallback when no kept file can be read. After
    // reloadUserInfo that is the head placeholder; after editInfoEnd it is the avatar shown so
    // far.
    ImagePtr placeholder = m_avatar->image(ControlState::Normal);
    if (storeAnew) {
        placeholder = bundlePicture("goods_cell_place.png");
        m_isFirst = false;
    } else if (ImagePtr kept = Image::fromFile(loader->diskPath(AvatarImageKey))) {
        placeholder = kept;
    }
    // What the loader read for the button is what the next pages show at once.
    m_avatarLoad = UserPictures::shared()->setAvatarWithURL(m_avatar, *url, placeholder, storeAnew);
}

// More than a read: a stored 0 is replaced by 2 and saved, so the next call takes the branch for
// 2. Other values, such as 3, read as "全部". It is static so that the block in genderAction can
// call it without holding the page.
std::string MineView::getGender() {
    auto& settings = kit::AppContext::current().settings();
    switch (settings.integerForKey(GenderSetting)) {
    case 1:
        return "性别:男";
    case 2:
        return "性别:女";
    case 0:
        settings.setInteger(GenderSetting, 2);
        settings.synchronize();
        return "性别:女";
    default:
        return "性别:全部";
    }
}

// Reads the manager's current record again and renews only the name and the picture; the menu and
// the choice between the two labels stay as they are.
void MineView::editInfoEnd() {
    std::optional<kit::Value> user = MMUserInfoManager::sharedPaser()->curUserInfo();
    if (!user) {
        return;
    }
    showNickname(*user);
    refreshHeadIconWithUserInfo(*user);
}

bool MineView::needsLogin() {
    return MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, "");
}

void MineView::naviBackAction() {
    auto app = AppDelegate::current();
    // With a single controller on the stack there is nothing to go back to, so the tap does
    // nothing, as when there is no app or navigation controller.
    if (app && app->nav() && app->nav()->viewControllers().size() > 1) {
        app->nav()->popViewController(true);
    }
}

void MineView::setButtonClicked() {
    NavUniPush::push(std::make_shared<SetUpViewController>());
}

// Only the watched goods are checked for a login here; the next three pass their kind on to
// openScreenOfKind. An unknown tag is ignored.
void MineView::btnAction(int64_t tag) {
    switch (tag) {
    case StareTile:
        if (!needsLogin()) {
            NavUniPush::push(std::make_shared<StareViewController>());
        }
        return;
    case CartTile:
        openScreenOfKind(SetModel::ShopCart);
        return;
    case OrdersTile:
        openScreenOfKind(SetModel::Orders);
        return;
    case TrialsTile:
        openScreenOfKind(SetModel::Tryout);
        return;
    default:
        return;
    }
}

void MineView::genderAction() {
    auto gender = std::make_shared<GenderSelectController>();
    // The block holds just the button, and weakly: if the page is dropped while the gender screen
    // is open, a choice made there finds no button and changes no title.
    std::weak_ptr<Button> button = m_genderBtn;
    gender->setSelectBlock([button] {
        if (auto genderButton = button.lock()) {
            genderButton->setTitle(getGender());
        }
    });
    NavUniPush::push(gender);
}

void MineView::userInfoTapAction() {
    // The whole red area leads here, so a logged-out user gets a response only from the avatar,
    // which goes through normalLoginTap.
    if (!MMUserInfoManager::sharedPaser()->userIsLogin()) {
        return;
    }
    auto profile = std::make_shared<EditInfoViewController>();
    // The profile screen reports back through editInfoEnd and logout, and it does not keep this
    // page alive.
    profile->setDelegate(weakSelf<MineView>());
    NavUniPush::push(profile);
}

void MineView::normalLoginTap() {
    if (MMUserInfoManager::sharedPaser()->userIsLogin()) {
        userInfoTapAction();
        return;
    }
    auto login = std::make_shared<LoginViewController>();
    // Origin 0 makes the login screen post "MineViewStatPV" when its back button is tapped.
    // setType builds the form, so it comes before the push.
    login->setCpl(0);
    login->setType(0);
    NavUniPush::push(login);
}

void MineView::statPV() {
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}

// Needs the built views, so it must follow buildViews. Each colour and alpha is set for both
// cases, so it can switch either way and be repeated. The shortcut tiles are not touched and stay
// white at night.
void MineView::applyNightMode(bool night) {
    setBackgroundColor(night ? Color::fromRGB(32, 32, 32) : Color::fromRGB(247, 247, 247));
    m_userInfoView->setBackgroundColor(night ? Color::withPattern(bundlePicture("night_nav_bg_7.png"))
                                             : app_colors::brandRed());
    m_btnSet->setAlpha(night ? 0.7 : 1);
    Color text = night ? Color::fromRGB(178, 178, 178) : Color::white();
    m_nickLabel->setTextColor(text);
    m_unLoginLabel->setTextColor(text);
    m_avatar->setAlpha(night ? 0.7 : 1);
}
