#pragma once
// The login state of the app: the stored current user, the logins against the API server (own
// account by e-mail or mobile number, outside logins once their client has delivered a token),
// the refresh of the record, the profile update, the credit-task calls, and the two prompts that
// guard features (login required, bind a phone). It tells the app what happened through named
// notifications ("ZorvaLogin", "GetData", "firstLogin", "OpenUserInfo", "GetUserTaskList" ...).

#include "LoginAlertViewDelegate.h"
#include "MMCustomAlertView.h"
#include "MMHTTPRequest.h"
#include "MMHTTPRequestDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class LoginAlertView;
struct MMReplyEnvelope;

class MMUserInfoManager : public MMHTTPRequestDelegate,
                          public LoginAlertViewDelegate,
                          public MMCustomAlertViewDelegate,
                          public std::enable_shared_from_this<MMUserInfoManager> {
public:
    static constexpr int64_t OwnLoginTag = 300;
    static constexpr int64_t UserInfoTag = 302;
    static constexpr int64_t OutsideLoginTag = 304;
    static constexpr int64_t ProfileTag = 306;
    static constexpr int64_t DoTaskTag = 307;
    static constexpr int64_t TaskListTag = 309;
    // The origin code of a login opened from the login-required popup.
    static constexpr int64_t PopupOrigin = 3;

    static std::shared_ptr<MMUserInfoManager> sharedPaser();
    MMUserInfoManager();

    // The stored record, read afresh each time; nullopt when nobody is stored.
    std::optional<kit::Value> curUserInfo() const;
    // Replaces the stored record and writes the settings at once; pictures still on their way for
    // a user this record replaces are dropped.
    void storeUserInfo(const kit::Value& record);
    bool userIsLogin() const;
    // What the push service addresses this user by: the stored "user_sign", "0" without one.
    std::string pushAlias() const;
    bool userIsWeiShang() const;
    // The record's "weishang_info" object, or nullopt.
    std::optional<kit::Value> weishangInfo() const;
    // The credit total ("UserScore" index 0, filled from the record's "score" when it is 0).
    int64_t userScore();

    void zorvaLoginWithEmail(const std::string& email, const std::string& password, bool isFirst);
    void zorvaLoginWithTel(const std::string& mobile, const std::string& password, bool isFirst);
    // `type` is "qq", "sina" or "taobao".
    void loginWithOpenIDOAuthType(const std::string& type, const std::string& uid, const std::string& token,
                                  const std::optional<std::string>& usernick);
    // An outside login started on the first-launch screen ended without a user (cancelled, refused,
    // failed): the next outside login, from anywhere, is an ordinary one again.
    void endFirstLaunchLogin();
    // The picture link is not sent: the avatar goes up separately. Its end, a reply or none, posts
    // "uploadSuccess" with the MMReplyEnvelope as object.
    void postUserInfoWithUname(const std::string& uname, const std::string& intro, const std::string& imageURLString);
    void getUserInfo();
    void getUserTaskList();
    void doTaskWithTaskID(int64_t taskID);

    // Shows the login-required popup unless somebody is logged in; true when it showed.
    bool showLoginAlertWithCreDict(bool credit, const std::string& defaultString);
    // Shows the bind-phone prompt when the stored record has an empty "mobile_number"; true then.
    bool showBindingWithTel(bool signIn);

    void clickedButtonAtIndex(int64_t index) override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    int64_t proLogin() const { return m_proLogin; }
    const std::shared_ptr<LoginAlertView>& lav() const { return m_lav; }

private:
    void sendLogin(const std::string& path, const MMHTTPRequest::Pairs& pairs, int64_t tag);
    std::shared_ptr<MMHTTPRequest> makeRequest(bool post, const std::string& path, const MMHTTPRequest::Pairs& pairs,
                                               int64_t tag);
    void handleAccountReply(MMHTTPRequest& request);
    void storeReplyRecord(const kit::Value& data, int64_t tag);
    void loginEnd();
    void dealTaskReWithData(const MMReplyEnvelope& reply);
    void writeScore(int64_t score);
    void dismissLoginAlert();

    bool m_isFirst = false;
    std::shared_ptr<LoginAlertView> m_lav;
    std::shared_ptr<MMHTTPRequest> m_request;
    int64_t m_taskID = 0;
    int64_t m_proLogin = -1;
    kit::ObserverToken m_needLoginObserver;
};
