#include "UnionRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"
#include "WebPages.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace devserver {

namespace {

// The bridge object comes from the app's web view; texts the app sends show in "#from-app".
constexpr const char* UnionPageScript = R"JS(
// Typed messages travel as texts, action messages as objects.
function zorvaSend(message) {
    if (window.ZorvaBridge) { window.ZorvaBridge.send({data: JSON.stringify(message)}); }
}
function zorvaAct(message) {
    if (window.ZorvaBridge) { window.ZorvaBridge.send({data: message}); }
}
window.addEventListener('load', function () {
    if (window.ZorvaBridge) {
        window.ZorvaBridge.onMessage = function (message) {
            var word = message && message.data;
            var shown = document.getElementById('from-app');
            shown.textContent = shown.textContent ? shown.textContent + ',' + word : word;
        };
    }
});
)JS";

struct PageButton {
    const char* label;
    const char* message; // a JavaScript object literal
};

Reply unionPage(const std::string& title, const std::string& text, const std::vector<PageButton>& buttons) {
    std::string body = "<h1>" + htmlText(title) + "</h1><p>" + htmlText(text) + "</p>";
    for (const PageButton& button : buttons) {
        std::string send = std::string(button.message).starts_with("{action") ? "zorvaAct(" : "zorvaSend(";
        body += "<p><button onclick=\"" + htmlText(send + button.message + ")") + "\">" + htmlText(button.label) +
                "</button></p>";
    }
    return webPage(title, body + "<p id='from-app'></p>", UnionPageScript,
                   "<meta name=\"viewport\" content=\"width=device-width\">");
}

std::vector<std::string> splitIds(const std::string& ids) {
    std::vector<std::string> result;
    std::stringstream stream(ids);
    for (std::string id; std::getline(stream, id, ',');) {
        result.push_back(id);
    }
    return result;
}

void addPage(DevServer& server, const std::string& route, const std::string& title, const std::string& text,
             std::vector<PageButton> buttons) {
    server.addRoute(route, [title, text, buttons](const ReceivedRequest&) { return unionPage(title, text, buttons); });
    // A web view sends no request signature: the pages are open like the server's other pages.
    server.setSignatureCheck(route, [](const ReceivedRequest&) { return true; });
}

} // namespace

void addUnionRoutes(DevServer& server, const Options& options) {
    nlohmann::json menus =
        fixtureMember(readJsonFile(options.fixtures / "union" / "ws_menu.json", nlohmann::json::object()), "menus",
                      nlohmann::json::array());
    server.addRoute("WsApp/getWsMenu", [menus](const ReceivedRequest& received) {
        nlohmann::json chosen = nlohmann::json::array();
        std::vector<std::string> ids = splitIds(received.pair("ids").value_or(""));
        for (const nlohmann::json& menu : menus) {
            if (std::find(ids.begin(), ids.end(), menu.value("id", "")) != ids.end()) {
                chosen.push_back(menu);
            }
        }
        Reply reply;
        reply.body = envelope(0, "", chosen.dump());
        return reply;
    });

    addPage(server, "Weixin/renzheng", "加入微商联盟", "加入联盟后，你的微信号会展示给百万购物用户。",
            {{"复制口令", "{type:'clipWord',data:'露米微商联盟邀请你加入'}"},
             {"复制客服微信号", "{type:'clipWeixin',data:'lumi_kefu'}"},
             {"分享到朋友圈", "{type:'clip',data:'我加入了露米微商联盟'}"},
             {"身份认证指南", "{type:'goToIdentityGuide'}"},
             {"为什么要加入", "{type:'faqFans'}"},
             {"复制并打开微信", "{type:'clipWordAndGo',data:'我在露米找粉丝'}"}});
    addPage(server, "WsWap/pubToIndex", "如何快速通过身份认证", "按步骤完成认证，审核更快。",
            {{"保存二维码", "{type:'download',data:'{{BASE}}/static/goods/1.png'}"},
             {"复制客服微信号", "{type:'clipWeixin',data:'lumi_kefu'}"},
             {"去加入联盟", "{type:'goCheck'}"}});
    addPage(server, "Weixin/faqFans", "为什么要加入微商联盟", "每天获得大量主动关注你的粉丝。", {});
    addPage(server, "Weixin/wxAudit", "我的微商联盟", "等待你审核的微商。",
            {{"审核时限", "{type:'clocking'}"},
             {"复制微信号", "{type:'clipWeixin',data:'seller_0001'}"},
             {"确认通过", "{type:'confirmed',data:'seller_0001'}"},
             {"确认码错误", "{type:'codeError',data:'确认码不正确，请重新输入'}"},
             {"如何获取确认码", "{type:'confirmCodeGuide'}"}});
    addPage(
        server, "Weixin/rzNew", "欢迎加入", "联盟里的微商都在这里，点开看看他们的微信号。",
        {{"小鹿美妆", "{action:'infoPage',content:{id:'101',weixin_name:'小鹿美妆',weixin_id:'lumi_beauty',"
                      "desc:'正品美妆护肤，每天上新，欢迎加我微信咨询。',wx_avatar_img:'{{BASE}}/static/goods/1.png',"
                      "qr_code_img:'{{BASE}}/static/goods/2.png'}}"}});
    addPage(server, "WsWap/confirmCodeGuide", "获得微商身份露米码", "请对方在露米购物助手中查看露米码。", {});
    addPage(server, "WsWap/menuPage", "加粉服务", "扫码加群，分享到朋友圈效果更好。",
            {{"复制微信号", "{action:'copyToWeChat',copy:'lumi_kefu',title:'复制成功',content:'打开微信添加好友'}"},
             {"版本", "{action:'checkVersion'}"}});
    // The activity tab's page of the official red-envelope activities.
    addPage(server, "Weitpl/newredenvelope", "露米官方红包活动", "每晚八点开抢，红包直接发到微信群。",
            {{"检查新版本", "{action:'checkVersion'}"}});
    // The organiser's list of red-envelope activities (the activity tab's own lists, an activity's
    // shared and previewed page), and the energy page an opened red-envelope message leads to.
    addPage(server, "Weitpl/redEnlpActivityList", "我的红包活动", "你发起和参加的红包活动都在这里，分享给好友一起抢。",
            {{"检查新版本", "{action:'checkVersion'}"}});
    addPage(server, "Weitpl/getHP", "赚体力", "邀请好友、分享活动都能赚体力，体力越多，抢到红包的机会越大。", {});
}

} // namespace devserver
