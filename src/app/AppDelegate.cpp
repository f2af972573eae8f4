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

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

constexpr const char* OldestKeptUserVersion = "3.6.6";

kit::Settings& settings() {
    return kit::AppContext::current().settings();
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::current() {
    return std::dynamic_pointer_cast<AppDelegate>(kit::ui::Application::shared().delegate());
}

void AppDelegate::exitApplication() {
    kit::ui::Application::shared().exit(0);
}

bool AppDelegate::didFinishLaunching(kit::ui::Application& application, const kit::Value& launchOptions) {
    m_window = std::make_shared<kit::ui::Window>(kit::ui::Screen::current().bounds());
    m_window->setBackgroundColor(kit::ui::Color::fromRGB(228, 44, 49));
    m_appLaunchOptions = std::make_shared<const kit::Value>(launchOptions);
    isNightMode = settings().boolForKey("nightMode");
    UserBrowseCache::shareUserBrowseCache()->initCacheArray();
    application.setStatusBarStyle(kit::ui::StatusBarStyle::LightContent);
    MMNetworkNotifcator::sharedNotifcator()->startMonitoringNetwork();
    StatUtils::start();
    Utils::initUUID();
    std::string version = AppConfig::shared()->appVersion();
    std::string stored = settings().stringForKey("version");
    if (stored == version) {
        MMDBManager::sharedManager()->createProductDataBase();
        buildRoot();
    } else {
        resetForNewVersion(version, stored);
    }
    MMUserInfoManager::sharedPaser()->getUserTaskList();
    m_nav->navigationBar().setBackgroundImage(
        bundlePicture(MMViewController::navigationBarImageName(Utils::getNightModeStatus())));
    m_window->setRootViewController(m_nav);
    OOType = NoPendingLogin;
    m_window->makeKeyAndVisible();
    checkAPNSApplication(application, launchOptions);
    initCacheSize();
    settings().setInteger("bottomIndex", 0);
    settings().synchronize();
    return true;
}

void AppDelegate::buildRoot() {
    m_nav = NavSafeViewController::initWithRootViewController(MainViewController::init());
}

void AppDelegate::resetForNewVersion(const std::string& version, const std::string& stored) {
    clearOldCache();
    settings().setInteger("ListStyle", 1);
    settings().setInteger("gender", -1);
    auto database = MMDBManager::sharedManager();
    std::error_code ignored;
    std::filesystem::remove(database->createDataBasePath(), ignored);
    database->createProductDataBase();
    MMJsonPaserManager::sharedPaser()->jsonWithLocalData();
    kit::NotificationService::shared()->cancelAll();
    settings().setBool("LocalDefault", true);
    settings().setBool("kSwitchStatus", true);
    settings().setBool("kPushSwitchStatus", true);
    settings().setString("version", version);
    settings().setBool("Update", false);
    settings().setBool("UpdateRe", true);
    if (GetSysComment::updateWithCurVersion(stored, OldestKeptUserVersion) ||
        !MMUserInfoManager::sharedPaser()->userIsLogin()) {
        settings().removeObjectForKey("CurrentUser");
    }
    settings().setBool("isSign", false);
    settings().setInteger("gender", 0);
    settings().setInteger("ListStyle", 1);
    settings().synchronize();
    kit::AnalyticsClient::shared()->setAppVersion(version);
    buildRoot();
    // Met from the top: the start-up pictures, the first login, then the gender page.
    m_nav->pushViewController(std::make_shared<GuideViewController>(), false);
    m_nav->pushViewController(std::make_shared<FLoginViewController>(), false);
    m_nav->pushViewController(std::make_shared<WaitViewController>(), false);
    settings().setBool("firstLaunch", true);
    settings().setDouble("firstLaunchTime", kit::AppContext::current().now());
}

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

void AppDelegate::willResignActive(kit::ui::Application& application) {
    application.setApplicationIconBadgeNumber(0);
    UserBrowseCache::shareUserBrowseCache()->saveUserBrowseCache();
    settings().setDouble("lastCloseTime", kit::AppContext::current().now());
    settings().synchronize();
}

void AppDelegate::didEnterBackground(kit::ui::Application&) {
    MMDBManager::sharedManager()->closeDataBase();
}

void AppDelegate::willEnterForeground(kit::ui::Application&) {
    MMNetworkNotifcator::sharedNotifcator()->startMonitoringNetwork();
}

void AppDelegate::didBecomeActive(kit::ui::Application&) {
    if (OpenOAuthManager::sharedManager()->forShare()) {
        return;
    }
    requestSysComment();
    StatUtils::defStatUtils()->statActive();
    kit::ImageLoader::shared()->cleanExpired();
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

void AppDelegate::checkAPNSApplication(kit::ui::Application& application, const kit::Value& launchOptions) {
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
    const kit::Value& userInfo =
        notification.is_object() && notification.contains("userInfo") ? notification["userInfo"] : kit::Value();
    const kit::Value& payload = userInfo.is_object() ? userInfo : kit::Value::object();
    if (int64_t goodsID = kit::readInteger(payload, "goodsID"); goodsID >= 1) {
        auto detail = std::make_shared<RemindDetailViewController>();
        detail->setGoodsID(goodsID);
        m_nav->popToRootViewController(false);
        m_nav->pushViewController(std::make_shared<AlertViewController>(), false);
        m_nav->pushViewController(detail, true);
    } else if (kit::readInteger(payload, "task") > 0) {
        gotoSignViewController();
    } else if (application.state() == kit::ui::ApplicationState::Inactive) {
        m_nav->popToRootViewController(false);
        requestSysComment();
        kit::AppContext::current().notifications().post("LocalNotification");
    }
}

void AppDelegate::gotoSignViewController() {
    auto task = std::make_shared<TaskModel>();
    task->title = "每日签到";
    task->allNum = 1;
    task->userNum = 0;
    auto sign = std::make_shared<SignViewController>();
    sign->setTaskModel(task);
    m_nav->pushViewController(sign, true);
}
