/*
 * Builds pages whose buttons and load script hand messages to the app through window.ZorvaBridge.
 * A message first becomes a JavaScript call; that call then goes into a button's attribute or into
 * the page's script, and webPage wraps the result. The request readers look in several places in a
 * fixed order and take the first that has a value. No state is kept here between requests.
 */
#include "WebPageBridge.h"

#include "FixtureTimes.h"
#include "WebPages.h"

#include "kit/base/Text.h"

#include <cmath>

namespace devserver {

namespace {

// The bridge object comes from the app's web view; texts the app sends show in "#from-app".
constexpr const char* BridgePageScript = R"JS(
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

// An object with "action" goes out as an object, all else as JSON text: {"action":"x"} gives
// zorvaAct({"action":"x"}), while {"type":"x"} gives zorvaSend({"type":"x"}), which the page's
// script turns into text.
std::string sendingCall(const nlohmann::json& message) {
    bool action = message.is_object() && message.contains("action");
    return std::string(action ? "zorvaAct(" : "zorvaSend(") + scriptValue(message) + ")";
}

} // namespace

void addPageRoute(DevServer& server, const std::string& route, RouteHandler page) {
    server.addRoute(route, std::move(page));
    server.setSignatureCheck(route, [](const ReceivedRequest&) { return true; });
}

std::string buttonHTML(const PageButton& button) {
    // The call is escaped twice, for two readers: scriptValue for JavaScript, htmlText for the
    // attribute. Without the second, the first quote of the JSON would end the onclick; the
    // browser turns &quot; back into a quote before it runs the call.
    return "<p><button onclick=\"" + htmlText(sendingCall(button.message)) + "\">" + htmlText(button.label) +
           "</button></p>";
}

std::string paragraph(const std::string& text, const std::string& id) {
    std::string open = id.empty() ? "<p>" : "<p id=\"" + htmlText(id) + "\">";
    return open + htmlText(text) + "</p>";
}

std::string pageValue(const ReceivedRequest& received, const std::string& key) {
    // A pair that is present wins even when its value is empty; the query is read only when there
    // is no pair.
    std::optional<std::string> pair = received.pair(key);
    return pair ? *pair : kit::queryValueOfURL(received.target, key);
}

int64_t pageTime(const ReceivedRequest& received) {
    std::optional<double> time = signedAppTimeOf(received);
    if (!time) {
        time = received.lastAppTime;
    }
    // Presence is tested, not the value, so a time of 0 counts as a time. Fractions are dropped
    // downwards: 1700.9 gives 1700.
    return static_cast<int64_t>(std::floor(time ? *time : appTimeOf(received)));
}

Reply bridgePage(const std::string& title, const std::string& bodyHTML, const std::vector<PageButton>& buttons,
                 const nlohmann::json& onLoad) {
    std::string body = "<h1>" + htmlText(title) + "</h1>" + bodyHTML;
    for (const PageButton& button : buttons) {
        body += buttonHTML(button);
    }
    std::string script = BridgePageScript;
    if (!onLoad.is_null()) {
        // This listener is registered after the one in BridgePageScript and so runs after it:
        // onMessage is in place before the message leaves, and an answer from the app finds its
        // receiver.
        script += "window.addEventListener('load', function () { " + sendingCall(onLoad) + "; });\n";
    }
    // The script looks this paragraph up by its id when a text arrives, so every bridge page has
    // to hold it.
    return webPage(title, body + "<p id='from-app'></p>", script,
                   "<meta name=\"viewport\" content=\"width=device-width\">");
}

} // namespace devserver
