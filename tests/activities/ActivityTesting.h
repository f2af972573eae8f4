#pragma once
// The fixture of the join area, the finished-activity view and the report screen: the app's own
// stack against the local server's activities (tools/devserver/fixtures/activities), a stored user,
// list records as the server lists them, and the alerts the requests and the dispatcher show.

#include "activities/WSActivityModel.h"

#include "MMCustomAlertView.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace activity_tests {

class ActivityScreenTest : public net_tests::ServerAppFixture {
protected:
    static void logIn(const std::string& uid) {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", uid}, {"user_sign", "s" + uid}, {"isActived", 1}});
    }
    void logOut() { host().context().settings().removeObjectForKey("CurrentUser"); }

    // Activity 9001 of seller 501 (ac_id 7001, code "86", group 553201), open and not joined; or
    // another activity of the fixture by its id.
    static std::shared_ptr<WSActivityModel> openActivity(const std::string& id = "9001") {
        auto record = std::make_shared<WSActivityModel>();
        record->activity_id = id;
        record->zu_id = id == "9001" ? "7001" : id == "9002" ? "7002" : id == "9003" ? "7003" : "7004";
        record->zu_ws_uid = id == "9001" || id == "9003" ? "501" : "502";
        record->activity_name = "小鹿";
        record->status = WSActivityModel::StatusOpen;
        return record;
    }

    // The app's own alert that shows, as "title|message"; empty when none shows.
    std::string alertText() const {
        auto alert = host().find<MMCustomAlertView>();
        if (!alert) {
            return {};
        }
        return (alert->titleLabel() ? alert->titleLabel()->text() : "") + "|" +
               (alert->messageLabel() ? alert->messageLabel()->text() : "");
    }
    std::string systemAlertText() const {
        auto alert = host().find<kit::ui::AlertView>();
        return alert ? alert->title() + "|" + alert->message() : "";
    }
    void closeAlert() { ASSERT_TRUE(tapText("确定")); }
};

} // namespace activity_tests
