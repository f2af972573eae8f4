/*
 * Keeps the user's account in step with the server: logins, profile updates, the user record and
 * score tasks. Each call sends a request with a tag, by which the finish and failure calls find
 * the right handling. Logins and profile updates share the one slot `m_request`, while refreshes
 * and tasks run beside it. `storeReplyRecord` saves a successful record before `loginEnd` moves
 * the screens on, and other code learns of results through notifications. `m_isFirst`,
 * `m_proLogin` and `m_taskID` carry what was asked for over to the reply.
 */
#include "MMUserInfoManager.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "FindPwdViewController.h"
#include "LoginAlertView.h"
#include "LoginViewController.h"
#include "MMNetworkNotifcator.h"
#include "MMReplyEnvelope.h"
#include "StareViewController.h"
#include "StoredCurrentUser.h"
#include "UserPictures.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/PushClient.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int64_t SignInTask = 1;
constexpr int64_t QuietTask = 4;
constexpr int64_t InviteTask = 5;
// The origin code of a login asked for to show the watched goods, which open once it is done.
constexpr int64_t StareOrigin = 4;

void postNotification(const std::string& name, std::any object = {}) {
    kit::AppContext::current().notifications().post(name, std::move(object));
}

std::shared_ptr<kit::ui::NavigationController> appNavigation() {
    auto delegate = AppDelegate::current();
    return delegate ? delegate->nav() : nullptr;
}

// Tomorrow's sign-in award from today's.
int64_t tomorrowScore(int64_t today) {
    // The awards climb 5, 10, 20: a 5 today gives 10 tomorrow, a 10 gives 20, and 20 stays 20.
    // Other values below 10 give 5.
    if (today == 5) {
        return 10;
    }
    return today > 9 ? 20 : 5;
}

} // namespace

std::shared_ptr<MMUserInfoManager> MMUserInfoManager::sharedPaser() {
    return kit::AppContext::current().shared<MMUserInfoManager>();
}

MMUserInfoManager::MMUserInfoManager() {
    m_needLoginObserver =
        kit::AppContext::current().notifications().addObserver("UserNeedLogin", [this](const kit::Notification& note) {
            // A notification without an object, or with one of another type, counts as no origin,
            // which is -1.
            const int64_t* origin = note.objectAs<int64_t>();
            m_proLogin = origin ? *origin : -1;
        });
}

std::optional<kit::Value> MMUserInfoManager::curUserInfo() const {
    return storedCurrentUser();
}

void MMUserInfoManager::storeUserInfo(const kit::Value& record) {
    storeCurrentUser(record);
    // Another user's login: what is still on its way for the one before is not theirs to see.
    UserPictures::shared()->dropFormerUsers();
}

std::string MMUserInfoManager::pushAlias() const {
    std::optional<kit::Value> user = curUserInfo();
    std::string sign = user ? kit::readText(*user, "user_sign") : std::string();
    // Without a user or a sign the alias is "0", so `loginEnd` has a text to set in either case.
    return sign.empty() ? "0" : sign;
}

bool MMUserInfoManager::userIsLogin() const {
    std::optional<kit::Value> user = curUserInfo();
    return user && kit::readFlag(*user, "isActived");
}

bool MMUserInfoManager::userIsWeiShang() const {
    std::optional<kit::Value> user = curUserInfo();
    return user && kit::readFlag(*user, "is_weishang");
}

std::optional<kit::Value> MMUserInfoManager::weishangInfo() const {
    std::optional<kit::Value> user = curUserInfo();
    const kit::Value* info = user ? kit::member(*user, "weishang_info") : nullptr;
    // A member that is not an object counts as absent, so callers get an object or nothing.
    if (!info || !info->is_object()) {
        return std::nullopt;
    }
    return *info;
}

int64_t MMUserInfoManager::userScore() {
    kit::Value scores = kit::AppContext::current().settings().arrayForKey("UserScore");
    int64_t score = scores.empty() ? 0 : kit::integerOf(scores[0]).value_or(0);
    // 0 means that no score is cached. A user whose score really is 0 therefore goes through the
    // stored record on each call.
    if (score != 0) {
        return score;
    }
    if (std::optional<kit::Value> user = curUserInfo()) {
        score = kit::readInteger(*user, "score");
        writeScore(score);
    }
    return score;
}

void MMUserInfoManager::writeScore(int64_t score) {
    kit::Settings& settings = kit::AppContext::current().settings();
    kit::Value scores = settings.arrayForKey("UserScore");
    // The score is the first element; any others in the array are kept as they are.
    if (scores.empty()) {
        scores.push_back(score);
    } else {
        scores[0] = score;
    }
    settings.setObject("UserScore", scores);
    settings.synchronize();
}

std::shared_ptr<MMHTTPRequest> MMUserInfoManager::makeRequest(bool post, const std::string& path,
                                                              const MMHTTPRequest::Pairs& pairs, int64_t tag) {
    std::string base = AppConfig::shared()->apiRoot() + path;
    std::shared_ptr<MMHTTPRequest> request;
    if (post) {
        request = MMHTTPRequest::postFormWithBaseURLString(base, pairs, weak_from_this());
    } else {
        // Without pairs the form stays absent, which is not the same as an empty form.
        std::optional<std::string> form;
        if (!pairs.empty()) {
            form = MMHTTPRequest::pathForm(pairs);
        }
        request = MMHTTPRequest::getWithBaseURLString(base, form, weak_from_this());
    }
    request->setTag(tag);
    return request;
}

void MMUserInfoManager::sendLogin(const std::string& path, const MMHTTPRequest::Pairs& pairs, int64_t tag) {
    // There is one slot, so a new login or profile update cancels the one still under way before
    // taking its place.
    if (m_request) {
        m_request->cancelRequest();
    }
    m_request = makeRequest(true, path, pairs, tag);
    m_request->startRequest();
}

void MMUserInfoManager::zorvaLoginWithEmail(const std::string& email, const std::string& password, bool isFirst) {
    m_isFirst = isFirst;
    sendLogin("User/nativeLogin", {{"email", email}, {"password", password}}, OwnLoginTag);
}

void MMUserInfoManager::zorvaLoginWithTel(const std::string& mobile, const std::string& password, bool isFirst) {
    m_isFirst = isFirst;
    sendLogin("User/mobileLogin", {{"mobile_number", mobile}, {"password", password}}, OwnLoginTag);
}

void MMUserInfoManager::loginWithOpenIDOAuthType(const std::string& type, const std::string& uid,
                                                 const std::string& token, const std::optional<std::string>& usernick) {
    // Unlike the other two logins, this one learns from the settings whether it is the first. The
    // value is kept here because the reply handling removes the setting.
    m_isFirst = kit::AppContext::current().settings().boolForKey("firstLogin");
    if (!m_isFirst) {
        // The object of "ZorvaLogin" tells the stage: 0 before an outside login is sent, 1 after
        // it succeeded, 3 after a transport failure, a text when the server refused, and none when
        // the reply was unusable.
        postNotification("ZorvaLogin", int64_t(0));
    }
    MMHTTPRequest::Pairs pairs = {{"type", type},   {"thirdparty_id", uid},
                                  {"token", token}, {"device_id", Utils::getUUID().value_or("")},
                                  {"app_id", "1"},  {"device_type", "2"}};
    if (usernick) {
        pairs.emplace_back("user_name", *usernick);
    }
    sendLogin("User/ThirdPartyLogin", pairs, OutsideLoginTag);
}

void MMUserInfoManager::postUserInfoWithUname(const std::string& uname, const std::string& intro, const std::string&) {
    sendLogin("User/updateUserInfo", {{"user_name", uname}, {"intro", intro}}, ProfileTag);
}

void MMUserInfoManager::getUserInfo() {
    if (userIsLogin()) {
        // This request stays out of `m_request`, so a refresh does not cancel a login under way.
        makeRequest(false, "User/getUserInfo", {}, UserInfoTag)->startRequest();
    }
}

void MMUserInfoManager::getUserTaskList() {
    if (userIsLogin()) {
        makeRequest(false, "ScoreTask/getTaskList", {}, TaskListTag)->startRequest();
    }
}

void MMUserInfoManager::doTaskWithTaskID(int64_t taskID) {
    if (!userIsLogin()) {
        return;
    }
    // The tag says only that a task was done; the reply handling needs this number to know which
    // one.
    m_taskID = taskID;
    makeRequest(true, "ScoreTask/doTask", {{"task_id", std::to_string(taskID)}, {"checkSj", "1"}}, DoTaskTag)
        ->startRequest();
}

void MMUserInfoManager::requestDidFinishLoading(MMHTTPRequest& request) {
    switch (request.tag()) {
    case DoTaskTag:
        dealTaskReWithData(MMReplyEnvelope::read(request));
        break;
    case OwnLoginTag:
    case UserInfoTag:
    case OutsideLoginTag:
    case ProfileTag:
        handleAccountReply(request);
        break;
    default:
        break;
    }
}

void MMUserInfoManager::handleAccountReply(MMHTTPRequest& request) {
    int64_t tag = request.tag();
    // Only the request in the slot may empty it: a refresh that ends during a login must leave
    // that login in place.
    if (m_request.get() == &request) {
        m_request.reset();
    }
    MMReplyEnvelope reply = MMReplyEnvelope::read(request);
    if (tag == ProfileTag) {
        // The profile screen closes on it, and only when the update went through.
        postNotification("uploadSuccess", reply);
    }
    // Without this the setting would outlast the failure, and the next outside login would again
    // count as the first.
    if (!reply.succeeded() && tag == OutsideLoginTag) {
        endFirstLaunchLogin();
    }
    if (reply.outcome == MMReplyOutcome::ServerError) {
        // The server's own text goes along for the listeners to show; a refused refresh or profile
        // update takes this path too.
        postNotification("ZorvaLogin", reply.errmsg);
        m_proLogin = -1;
        return;
    }
    if (!reply.succeeded()) {
        // A reply that is no envelope (an error page, a broken body) is a failed login, never a
        // login without a user.
        postNotification("ZorvaLogin");
        m_proLogin = -1;
        return;
    }
    if (reply.data().is_object()) {
        storeReplyRecord(reply.data(), tag);
    }
    if (tag == OwnLoginTag) {
        postNotification("GetData");
        loginEnd();
    } else if (tag == UserInfoTag) {
        postNotification("OpenUserInfo");
    } else if (tag == OutsideLoginTag) {
        // On a first login "firstLogin" replaces the usual notifications. The setting goes
        // afterwards, so the next outside login takes the other branch.
        if (m_isFirst) {
            postNotification("firstLogin");
            kit::AppContext::current().settings().removeObjectForKey("firstLogin");
            kit::AppContext::current().settings().synchronize();
        } else {
            postNotification("ZorvaLogin", int64_t(1));
            postNotification("GetData");
            loginEnd();
        }
    }
    // Reset last, because `loginEnd` still reads it; a later login must not open the watched goods
    // for an old request.
    m_proLogin = -1;
}

void MMUserInfoManager::storeReplyRecord(const kit::Value& data, int64_t tag) {
    kit::Value record = data;
    record["isActived"] = true;
    // "status" holds the tag of the request that brought the record, so a refresh overwrites what
    // the login wrote.
    record["status"] = tag;
    std::optional<kit::Value> stored = curUserInfo();
    // The new record replaces the stored one whole, so "userType" is carried over by hand. The
    // delegate's value is used only when no stored record has one.
    if (stored && kit::hasMember(*stored, "userType")) {
        record["userType"] = (*stored)["userType"];
    } else {
        auto delegate = AppDelegate::current();
        record["userType"] = delegate ? delegate->OOType : AppDelegate::NoPendingLogin;
    }
    storeUserInfo(record);
    // `userScore` looks at the cached score first, so the cache must follow the record or an old
    // score would go on showing.
    writeScore(kit::readInteger(record, "score"));
}

void MMUserInfoManager::loginEnd() {
    if (m_isFirst) {
        postNotification("firstLogin");
    } else {
        postNotification("OpenUserInfo", true);
        // The login screen goes once the user is in, whoever opened it; another screen on top
        // (the user went on from the login screen) stays.
        auto nav = appNavigation();
        // The size test keeps the root screen: it is not popped even when it is a login screen.
        if (nav && nav->viewControllers().size() > 1 &&
            std::dynamic_pointer_cast<LoginViewController>(nav->topViewController())) {
            nav->popViewController(true);
        }
        // This comes after the pop, so going back from the watched goods does not lead to the
        // login screen.
        if (nav && m_proLogin == StareOrigin) {
            nav->pushViewController(std::make_shared<StareViewController>(), true);
        }
    }
    // The alias is read from the stored user, so the new record must have been saved before this
    // point.
    kit::PushClient::shared()->setAlias(pushAlias());
}

// A successful sign-in or quiet task ends early. Any other task, and one whose reply is no
// success, goes on to refresh the user record, where the score may have changed.
void MMUserInfoManager::dealTaskReWithData(const MMReplyEnvelope& reply) {
    if (reply.succeeded()) {
        postNotification("GetUserTaskList");
        if (m_taskID == QuietTask) {
            return;
        }
        int64_t total = kit::readInteger(reply.data(), "total_score");
        std::string title = kit::readText(reply.data(), "task_title");
        int64_t score = kit::readInteger(reply.data(), "task_score");
        if (m_taskID == SignInTask) {
            kit::AppContext::current().settings().setBool("isSign", true);
            kit::AppContext::current().settings().synchronize();
            // Listeners get the whole envelope here, not just its "data".
            postNotification("doneSignTask", reply.reply());
            // The award drives the preview: a "task_score" of 5 shows 10 for tomorrow.
            Utils::showTaskAttTitle(title, total, score, tomorrowScore(score));
            return;
        }
        Utils::showTaskTitle(title, total, score);
    }
    getUserInfo();
    if (m_taskID == InviteTask) {
        postNotification("InviteFriend");
    }
}

void MMUserInfoManager::endFirstLaunchLogin() {
    kit::Settings& settings = kit::AppContext::current().settings();
    // With no setting there is nothing to remove, and the settings are not written.
    if (settings.objectForKey("firstLogin").is_null()) {
        return;
    }
    settings.removeObjectForKey("firstLogin");
    settings.synchronize();
}

void MMUserInfoManager::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    int64_t tag = request.tag();
    if (m_request.get() == &request) {
        m_request.reset();
    }
    // This runs before the notifications below, so listeners already find the first-login setting
    // gone.
    if (tag == OutsideLoginTag) {
        endFirstLaunchLogin();
    }
    // Failures of refreshes and tasks match neither branch and pass in silence: the user did not
    // wait for them on a login or profile screen.
    if (tag == OwnLoginTag || tag == OutsideLoginTag) {
        MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
        postNotification("ZorvaLogin", int64_t(3));
        postNotification("uploadSuccess");
    } else if (tag == ProfileTag) {
        // Without a reply too: the profile screen must not wait for ever.
        postNotification("uploadSuccess", MMReplyEnvelope::read(request));
    }
}

// True means that the user is not logged in and a popup was put up, so the caller should stop
// there; false lets it go on.
bool MMUserInfoManager::showLoginAlertWithCreDict(bool credit, const std::string& defaultString) {
    if (userIsLogin()) {
        return false;
    }
    std::string message = defaultString;
    // A text given by the caller wins; `credit` matters only when there is none.
    if (message.empty()) {
        message = credit ? "这个功能需要登录才能使用！\n登录会有积分送哦" : "这个功能需要登录才能使用哦";
    }
    // The old popup must leave the window before `m_lav` is overwritten, or it would stay on
    // screen with no pointer left here to remove it.
    dismissLoginAlert();
    m_lav =
        LoginAlertView::initWithFrameMessageDing(kit::ui::Screen::current().bounds(), message, !defaultString.empty());
    m_lav->setDelegate(weak_from_this());
    if (auto window = kit::ui::Window::keyWindow()) {
        window->addSubview(m_lav);
    }
    return true;
}

void MMUserInfoManager::clickedButtonAtIndex(int64_t index) {
    // Index 1 opens the login screen; any other answer just closes the popup, which goes in both
    // cases.
    if (index == 1) {
        if (auto nav = appNavigation()) {
            auto login = std::make_shared<LoginViewController>();
            login->setCpl(PopupOrigin);
            login->setType(0);
            nav->pushViewController(login, true);
        }
    }
    dismissLoginAlert();
}

void MMUserInfoManager::dismissLoginAlert() {
    if (m_lav) {
        m_lav->removeFromSuperview();
        m_lav.reset();
    }
}

bool MMUserInfoManager::showBindingWithTel(bool signIn) {
    std::optional<kit::Value> user = curUserInfo();
    const kit::Value* mobile = user ? kit::member(*user, "mobile_number") : nullptr;
    // The alert is for a number known to be empty. A missing user, a missing number or one that is
    // not text returns false, and so does a number already bound.
    if (!mobile || !mobile->is_string() || !mobile->get<std::string>().empty()) {
        return false;
    }
    std::string message = signIn ? "为了你的积分安全，签到前需要先绑定手机号码哦~"
                                 : "为了你的积分安全，积分兑换礼品前需要先绑定手机号码哦~";
    auto alert = MMCustomAlertView::initWithTitle("", message, "残忍拒绝", "去绑定", "alert_small_knave_7.png", {0, 0},
                                                  MMCustomAlertView::Cancel::Left);
    alert->setDelegate(weak_from_this());
    alert->show();
    return true;
}

void MMUserInfoManager::mmAlertView(MMCustomAlertView&, int64_t buttonIndex) {
    auto nav = appNavigation();
    // Both answers move between screens, so without a navigation controller there is nothing to
    // do.
    if (!nav) {
        return;
    }
    if (buttonIndex == 0) {
        // Refusing to bind also leaves the screen that asked; accepting opens the binding screen
        // on top of it, so the user can come back.
        nav->popViewController(true);
    } else if (buttonIndex == 1) {
        auto bind = std::make_shared<FindPwdViewController>();
        bind->setTitleString("请输入手机号");
        bind->setCodetype(103);
        nav->pushViewController(bind, true);
    }
}
