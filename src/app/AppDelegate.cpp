/*
 * Runs the app from launch to exit and routes what reaches it from outside. Launch compares the
 * stored version with the running one and either opens the database or resets the local state;
 * both ways call buildRoot, whose stack the later launch steps and the notification handlers push
 * screens on. Returning URLs are routed by OOType, and the outcome of a WeChat share goes to the
 * shared OpenOAuthManager. The lifecycle callbacks save the browse cache, reset badges, close the
 * database and drop expired data.
 */
#include "AppDelegate.h"

#include "AlertViewController.h"
#include "AppConfig.h"
#include "BundlePicture.h"
#include "FLoginViewController.h"
#include "GetSysComment.h"
#include "GuideViewController.h"
#include "MMCacheManager.h"
#include "MMDBManager.h"
#include "MMJsonPaserManager.h"
#include "MMNetworkNotifcator.h"
#include "MMUserInfoManager.h"
#include "MMViewController.h"
#include "MainViewController.h"
#include "NavSafeViewController.h"
#include "OpenOAuthManager.h"
#include "RemindDetailViewController.h"
#include "SignViewController.h"
#include "StatUtils.h"
#include "UserBrowseCache.h"
#include "Utils.h"
#include "WaitViewController.h"
#include "activities/ActivityViewController.h"
#include "activities/PreActivityController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/NotificationService.h"
#include "kit/services/PushClient.h"
#include "kit/services/QQClient.h"
#include "kit/services/WebView.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

namespace {

constexpr const char* OldestKeptUserVersion = "3.6.6";
constexpr const char* WeChatDescription = "demo 2.0";
constexpr unsigned RemoteNotificationTypes =
    kit::NotificationType::Badge | kit::NotificationType::Sound | kit::NotificationType::Alert;

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::current() {
    return std::dynamic_pointer_cast<AppDelegate>(kit::ui::Application::shared().delegate());
}

void AppDelegate::exitApplication() {
    auto app = current();
    std::shared_ptr<kit::ui::Window> window = app ? app->window() : nullptr;
    // Without a window there is nothing to animate, so the app ends at once. Otherwise the
    // animation holds its own reference to the window, and the exit waits for the completion
    // callback.
    if (!window) {
        kit::ui::Application::shared().exit(0);
        return;
    }
    kit::ui::Rect frame = window->frame();
    kit::ui::View::animate(
        ExitAnimationDuration,
        [window, frame] {
            window->setAlpha(0);
            // Half the size is the centre of a window at the origin: 320 by 568 shrinks to a point
            // at (160, 284).
            window->setFrame({frame.size.width / 2, frame.size.height / 2, 0, 0});
        },
        [](bool) { kit::ui::Application::shared().exit(0); });
}

// The order matters: the version check creates m_nav, which skinNavigationBar dereferences and a
// replayed notification pushes screens on, so both must come after it.
bool AppDelegate::didFinishLaunching(kit::ui::Application& application, const kit::Value& launchOptions) {
    kit::Settings& settings = kit::AppContext::current().settings();
    m_window = std::make_shared<kit::ui::Window>(kit::ui::Screen::current().bounds());
    m_window->setBackgroundColor(kit::ui::Color::fromRGB(228, 44, 49));
    m_appLaunchOptions = std::make_shared<const kit::Value>(launchOptions);
    isNightMode = settings.boolForKey("nightMode");
    kit::AppURLOpener::install();
    UserBrowseCache::shareUserBrowseCache()->initCacheArray();
    application.setStatusBarStyle(kit::ui::StatusBarStyle::LightContent);
    MMNetworkNotifcator::sharedNotifcator()->startMonitoringNetwork();
    StatUtils::start();
    Utils::initUUID();
    registerUserAgent();
    std::string version = AppConfig::shared()->appVersion();
    std::string stored = settings.stringForKey("version");
    // Any difference counts, not just a higher number: going from 4.0 back to 3.9 resets the local
    // state as well.
    if (stored == version) {
        MMDBManager::sharedManager()->createProductDataBase();
        buildRoot();
    } else {
        resetForNewVersion(version, stored);
    }
    // By now a reset has already decided whether "CurrentUser" stays, so the task list is
    // requested for the user that remains.
    MMUserInfoManager::sharedPaser()->getUserTaskList();
    skinNavigationBar();
    m_window->setRootViewController(m_nav);
    registerOutsideClients();
    OOType = NoPendingLogin;
    m_window->makeKeyAndVisible();
    registerAPNSWithOptions(launchOptions);
    checkAPNSApplication(application, launchOptions);
    initCacheSize();
    settings.setInteger("bottomIndex", 0);
    settings.synchronize();
    return true;
}

// The web view is created just to be asked for its agent. An agent "X" is registered as
// "X/ios_tavu_0.0.2", and launch does this before buildRoot creates the first screen.
void AppDelegate::registerUserAgent() {
    kit::ui::WebView probe;
    std::string own = probe.evaluateJavaScript("navigator.userAgent");
    // The app's mark alone is no agent: pages would go out without the web view's own.
    if (own.empty()) {
        return;
    }
    kit::AppContext::current().settings().registerDefaults(kit::Value{{"UserAgent", own + UserAgentSuffix}});
}

void AppDelegate::skinNavigationBar() {
    kit::ui::NavigationBar& bar = m_nav->navigationBar();
    bar.setBackgroundImage(bundlePicture(MMViewController::navigationBarImageName(Utils::getNightModeStatus())));
    kit::ui::TitleTextAttributes title;
    title.color = kit::ui::Color::white();
    title.font = kit::ui::Font::system(20);
    title.shadowOffset = {0, 0};
    bar.setTitleTextAttributes(title);
}

void AppDelegate::registerOutsideClients() {
    kit::WeChatClient::shared()->registerApp(kit::WeChatClient::configuredAppId(), WeChatDescription);
    kit::WeiboClient::shared()->registerApp(kit::WeiboClient::configuredAppKey());
}

void AppDelegate::buildRoot() {
    m_nav = NavSafeViewController::initWithRootViewController(MainViewController::init());
}

// `stored` is the version read before the reset. It has to be passed in, because "version" is
// overwritten here before the check on the saved user needs the old value.
void AppDelegate::resetForNewVersion(const std::string& version, const std::string& stored) {
    kit::Settings& settings = kit::AppContext::current().settings();
    clearOldCache();
    settings.setInteger("ListStyle", 1);
    settings.setInteger("gender", -1);
    auto database = MMDBManager::sharedManager();
    // The old database goes first, so that createProductDataBase starts from an empty one and
    // nothing saved by the previous version carries over.
    database->removeDataBase();
    database->createProductDataBase();
    MMJsonPaserManager::sharedPaser()->jsonWithLocalData();
    kit::NotificationService::shared()->cancelAll();
    settings.setBool("LocalDefault", true);
    settings.setBool("kSwitchStatus", true);
    settings.setBool("kPushSwitchStatus", true);
    // This makes the next launch of the same version take the short path in didFinishLaunching;
    // without it every launch would reset again.
    settings.setString("version", version);
    settings.setBool("Update", false);
    settings.setBool("UpdateRe", true);
    // Either condition alone drops the saved user: the version check against
    // OldestKeptUserVersion, or nobody being logged in.
    if (GetSysComment::updateWithCurVersion(stored, OldestKeptUserVersion) ||
        !MMUserInfoManager::sharedPaser()->userIsLogin()) {
        settings.removeObjectForKey("CurrentUser");
    }
    settings.setBool("isSign", false);
    settings.setInteger("gender", 0);
    settings.setInteger("ListStyle", 1);
    settings.synchronize();
    kit::AnalyticsClient::shared()->setAppVersion(version);
    // The stack must exist before the pushes below. They run in the reverse of the order the user
    // meets them, giving main, gender page, login and start-up pictures from bottom to top, so
    // each page that is popped uncovers the next.
    buildRoot();
    // Met from the top: the start-up pictures, the first login, then the gender page.
    m_nav->pushViewController(std::make_shared<GuideViewController>(), false);
    m_nav->pushViewController(std::make_shared<FLoginViewController>(), false);
    m_nav->pushViewController(std::make_shared<WaitViewController>(), false);
    // These two are written after the synchronize above and are flushed by the one at the end of
    // didFinishLaunching. They are set on every reset, so an upgrade restarts firstLaunchTime too.
    settings.setBool("firstLaunch", true);
    settings.setDouble("firstLaunchTime", kit::AppContext::current().now());
}

// Launch installs this cache after any reset has run clearOldCache. It is the same shared cache
// that didReceiveMemoryWarning empties.
void AppDelegate::initCacheSize() {
    kit::UrlCache::setShared(std::make_shared<kit::UrlCache>(
        kit::AppContext::current().loop(), kit::UrlCache::AppMemoryCapacity, kit::UrlCache::AppDiskCapacity,
        kit::AppContext::current().folders().caches() / kit::UrlCache::AppFolderName));
}

void AppDelegate::clearOldCache() {
    auto images = kit::ImageLoader::shared();
    images->cleanExpired();
    images->clearDisk();
    images->clearMemory();
    MMCacheManager::clearCache();
}

// The system also calls this for short interruptions such as an incoming call, so "lastCloseTime"
// is the last moment the app lost focus, not necessarily when it ended. The badge is reset in two
// places: on the icon and at the push client.
void AppDelegate::willResignActive(kit::ui::Application& application) {
    kit::Settings& settings = kit::AppContext::current().settings();
    application.setApplicationIconBadgeNumber(0);
    UserBrowseCache::shareUserBrowseCache()->saveUserBrowseCache();
    kit::PushClient::shared()->resetBadge();
    settings.setDouble("lastCloseTime", kit::AppContext::current().now());
    settings.synchronize();
}

void AppDelegate::didEnterBackground(kit::ui::Application&) {
    MMDBManager::sharedManager()->closeDataBase();
}

// A cold launch does not pass through here, which is why didFinishLaunching starts the network
// monitoring itself.
void AppDelegate::willEnterForeground(kit::ui::Application&) {
    MMNetworkNotifcator::sharedNotifcator()->startMonitoringNetwork();
}

// The system calls this after a launch as well as on each return, so the start-up notice is
// requested here and didFinishLaunching needs no call of its own.
void AppDelegate::didBecomeActive(kit::ui::Application&) {
    // Coming back from a share: this activation is the return from the outside app, whether or not
    // its answer came with it, so the wait ends here and the next activation does its work again.
    if (auto manager = OpenOAuthManager::sharedManager(); manager->forShare()) {
        manager->setForShare(false);
        return;
    }
    requestSysComment();
    StatUtils::defStatUtils()->statActive();
    kit::ImageLoader::shared()->cleanExpired();
    // Rows the store cannot drop now (a full disk) wait for a later activation, telling no one: their
    // notifications have come already, and the push switch never schedules a row whose moment has gone.
    MMDBManager::sharedManager()->deleteNoticeOfOutdated();
}

void AppDelegate::willTerminate(kit::ui::Application&) {
    UserBrowseCache::shareUserBrowseCache()->saveUserBrowseCache();
}

void AppDelegate::didReceiveMemoryWarning(kit::ui::Application&) {
    // Memory only: the Library folder's caches stay (they hold the user's followed keywords and
    // changed goods); the new-version reset still clears them.
    kit::UrlCache::shared()->removeAllCachedResponses();
    kit::ImageLoader::shared()->clearMemory();
}

void AppDelegate::requestSysComment() {
    GetSysComment::shareSysComment()->getSysComment();
}

bool AppDelegate::openURL(kit::ui::Application&, const std::string& url, const std::string&, const kit::Value&) {
    auto manager = OpenOAuthManager::sharedManager();
    switch (OOType) {
    // The URL is offered to the QQ client first, with the manager as its delegate. The returned
    // value then comes from the login authorization alone: with no authorization the answer is
    // false, whatever the client did with the URL.
    case QQPending: {
        kit::QQClient::shared()->handleOpenURL(url, *manager);
        std::shared_ptr<kit::QQAuthorization> authorization = manager->tencentOAuth();
        return authorization && authorization->canHandleOpenURL(url) && authorization->handleOpenURL(url);
    }
    case WeiboPending:
        return kit::WeiboClient::shared()->handleOpenURL(url, *manager);
    case WeChatPending:
        // WeChat gets this object as its delegate, not the manager, so its answer arrives in
        // onResp.
        return kit::WeChatClient::shared()->handleOpenURL(url, *this);
    // The Taobao, email and mobile codes end here along with NoPendingLogin: their URLs are
    // refused.
    default:
        return false;
    }
}

bool AppDelegate::handleOpenURL(kit::ui::Application&, const std::string& url) {
    if (OOType != WeiboPending) {
        return false;
    }
    return kit::WeiboClient::shared()->handleOpenURL(url, *OpenOAuthManager::sharedManager());
}

void AppDelegate::onResp(const kit::WeChatResponse& response) {
    if (response.errCode == kit::WeChatResponse::UserCancel) {
        // A cancelled share says nothing, but its answer ends the wait all the same.
        OpenOAuthManager::sharedManager()->setForShare(false);
        return;
    }
    // Both signs must agree: a Success code that comes with an error text is still shown as a
    // failure.
    bool succeeded = response.errStr.empty() && response.errCode == kit::WeChatResponse::Success;
    OpenOAuthManager::sharedManager()->hideShareStateLabelWithState(succeeded);
}

void AppDelegate::registerAPNSWithOptions(const kit::Value& launchOptions) {
    auto push = kit::PushClient::shared();
    push->registerForRemoteNotificationTypes(RemoteNotificationTypes, kit::Value());
    // Launch passes its own options; a later caller may pass null and gets the saved copy. If
    // nothing was saved either, the null goes through as it is.
    push->setup(launchOptions.is_null() && m_appLaunchOptions ? *m_appLaunchOptions : launchOptions);
    push->setAlias(MMUserInfoManager::sharedPaser()->pushAlias());
}

void AppDelegate::didRegisterForRemoteNotifications(kit::ui::Application&, const std::string& deviceToken) {
    kit::Settings& settings = kit::AppContext::current().settings();
    auto push = kit::PushClient::shared();
    push->registerDeviceToken(deviceToken);
    // What is stored under "deviceToken" is the push client's registration ID, not the token the
    // system delivered. It is read after registerDeviceToken, so that the client has been given
    // the token first.
    settings.setString("deviceToken", push->registrationID());
    settings.synchronize();
}

void AppDelegate::didReceiveRemoteNotification(kit::ui::Application&, const kit::Value& payload) {
    kit::PushClient::shared()->handleRemoteNotification(payload);
}

void AppDelegate::didReceiveRemoteNotification(kit::ui::Application& application, const kit::Value& payload,
                                               const std::function<void(kit::ui::BackgroundFetchResult)>& completion) {
    didReceiveRemoteNotification(application, payload);
    // The system expects this callback once the payload is handled, and NewData is reported
    // whatever the payload held. The check matters because calling an empty std::function throws.
    if (completion) {
        completion(kit::ui::BackgroundFetchResult::NewData);
    }
}

void AppDelegate::checkAPNSApplication(kit::ui::Application& application, const kit::Value& launchOptions) {
    // An ordinary start may carry no options, and only an object can be searched for keys. Should
    // both notification keys be present, the remote one wins and the local one is not replayed.
    if (!launchOptions.is_object()) {
        return;
    }
    if (launchOptions.contains(kit::ui::LaunchOptionsRemoteNotificationKey)) {
        didReceiveRemoteNotification(application, launchOptions[kit::ui::LaunchOptionsRemoteNotificationKey]);
    } else if (launchOptions.contains(kit::ui::LaunchOptionsLocalNotificationKey)) {
        didReceiveLocalNotification(application, launchOptions[kit::ui::LaunchOptionsLocalNotificationKey]);
    }
}

void AppDelegate::didReceiveLocalNotification(kit::ui::Application& application, const kit::Value& notification) {
    if (application.state() == kit::ui::ApplicationState::Active || !m_nav) {
        return;
    }
    // A missing or malformed userInfo becomes an empty object, so the reads below find no ids
    // rather than failing. Both references bind to temporaries, whose life they extend to the end
    // of the function.
    const kit::Value& userInfo =
        notification.is_object() && notification.contains("userInfo") ? notification["userInfo"] : kit::Value();
    const kit::Value& payload = userInfo.is_object() ? userInfo : kit::Value::object();
    // Goods take precedence: a payload with goodsID 42 and task 1 opens the reminder detail. An id
    // of 0 or below falls through to the task check.
    if (int64_t goodsID = kit::readInteger(payload, "goodsID"); goodsID >= 1) {
        auto detail = std::make_shared<RemindDetailViewController>();
        detail->setGoodsID(goodsID);
        // The stack is rebuilt as root, reminder list, detail, so going back from the detail lands
        // on the list. Only the last push is animated, which hides the steps in between.
        m_nav->popToRootViewController(false);
        m_nav->pushViewController(std::make_shared<AlertViewController>(), false);
        m_nav->pushViewController(detail, true);
    } else if (kit::readInteger(payload, "task") > 0) {
        // Unlike the other two cases, this one leaves the stack as it is and puts the sign-in page
        // over whatever is showing.
        gotoSignViewController();
    } else if (application.state() == kit::ui::ApplicationState::Inactive) {
        m_nav->popToRootViewController(false);
        requestSysComment();
        kit::AppContext::current().notifications().post("LocalNotification");
    }
}

void AppDelegate::gotoSignViewController() {
    // The page needs a task model and a notification brings none, so one is made by hand with 0 of
    // 1 done. The stack must exist by now; didReceiveLocalNotification checks that before calling.
    auto task = std::make_shared<TaskModel>();
    task->title = "每日签到";
    task->allNum = 1;
    task->userNum = 0;
    auto sign = std::make_shared<SignViewController>();
    sign->setTaskModel(task);
    m_nav->pushViewController(sign, true);
}

void AppDelegate::pushArticleInfo(const kit::Value& message) {
    if (kit::readInteger(message, "type") == HongBaoMessageType) {
        pushHongBaoController();
    }
}

void AppDelegate::pushHongBaoController() {
    if (!m_nav) {
        return;
    }
    m_nav->pushViewController(std::make_shared<ActivityViewController>(), false);
    auto users = MMUserInfoManager::sharedPaser();
    // Without a login the activity tab is already open and stays on top, since the energy page's
    // address needs a user id.
    if (!users->userIsLogin()) {
        return;
    }
    std::optional<kit::Value> user = users->curUserInfo();
    auto energy = std::make_shared<PreActivityController>();
    energy->setTitleStr("赚体力");
    // The id is percent-encoded to keep the query intact: "a b" becomes "a%20b". If the user
    // record is absent in spite of the login, userId is sent empty.
    energy->setUrlString(AppConfig::shared()->apiRoot() +
                         "Weitpl/getHP?userId=" + kit::percentEncode(user ? kit::readText(*user, "uid") : ""));
    m_nav->pushViewController(energy, false);
}
