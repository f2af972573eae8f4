// The local server refuses a text it cannot read where the request comes in, wherever the request
// carries it (a path pair, a form field, a query, a multipart part, a header, or what a field a route
// reads as Base64 holds once decoded): text that is no UTF-8 (cut, overlong, a surrogate, beyond
// U+10FFFF) or that holds a NUL. The refusal is the envelope the app reads, naming the field, and
// nothing of the request is kept. The texts the app sends pass, and a fault of the server's own is a
// 500 that says what failed, blaming no fixture file.
#include "DevServerErrnos.h"
#include "KeptState.h"
#include "ShopUser.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Sqlite.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace unreadable_text_test {

namespace {

using devserver_tests::ShopUser;
using devserver_tests::Xiaoman;

constexpr const char* Api = "/index.php/Mobile/";
constexpr const char* HeldArticle = "7033";

// Every record and picture the server keeps in `folder`, one line each: what a refused request must
// not change.
std::string keptRecords(const std::filesystem::path& folder) {
    auto database = kit::SqliteDatabase::open(folder / "kept.db");
    if (!database) {
        return "no kept state";
    }
    kit::SqliteStatement* rows =
        database->prepare("SELECT hex(kind), hex(owner), hex(item), hex(value) FROM records UNION ALL SELECT "
                          "'picture', hex(address), hex(type), hex(bytes) FROM pictures ORDER BY 1, 2, 3");
    std::string lines;
    while (rows && rows->step() == kit::SqliteStatement::StepResult::Row) {
        lines += rows->columnText(0) + " " + rows->columnText(1) + " " + rows->columnText(2) + " " +
                 rows->columnText(3) + "\n";
    }
    return lines;
}

httplib::Headers appHeaders(const std::string& sign = Xiaoman) {
    return {{"timestamp", std::to_string(devserver::FixtureMoment)}, {"usersign", sign}};
}

httplib::Result postForm(httplib::Client& client, const std::string& path, const std::string& body,
                         const httplib::Headers& headers = appHeaders()) {
    return client.Post(path, headers, body, "application/x-www-form-urlencoded");
}

// A field of a form body whose value is `bytes` as they are.
std::string field(const std::string& name, const std::string& bytes) {
    return name + "=" + kit::formEncode(bytes);
}

std::string addressForm(const std::string& street) {
    return field("name", "小满") + "&" + field("phone_number", "13800138000") + "&" + field("qq_number", "5566") + "&" +
           field("postmail", "200000") + "&" + field("area", "上海市") + "&" + field("street", street);
}

std::string sellerForm(const std::string& name) {
    return "wx_avatar_img_id=31&qr_code_img_id=32&wx_id=xiaoman_wx&qq_number=5566&wx_channel_id=5&desc=hi&" +
           field("wx_name", name);
}

std::string activityForm(const std::string& name) {
    return field("ws_nick_name", name) + "&ac_start_time=" + std::to_string(devserver::FixtureMoment + 7200) +
           "&ws_no_type=2&ws_no=12345&ac_qun=778899&total_money=12.3&hongbao_num=10";
}

std::string followForm(const std::string& batchJson) {
    return field("data", kit::base64Encode(batchJson));
}

// A request that hands the server a text it cannot read in `field`.
struct Unreadable {
    const char* what;
    const char* field;
    std::function<httplib::Result(httplib::Client&)> send;
};

const Unreadable Cases[] = {
    {"a comment's Base64 content, cut inside a character", "content",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "Fx/sendComment",
                         "article_id=" + std::string(HeldArticle) + "&" +
                             field("content", kit::base64Encode("写得好\xE5\xA5")));
     }},
    {"a comment's writer in the usersign header", "usersign",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "Fx/sendComment",
                         "article_id=" + std::string(HeldArticle) + "&" + field("content", kit::base64Encode("写得好")),
                         appHeaders("a3f1\xFF"));
     }},
    {"a nickname starting with a lone continuation byte", "user_name",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "User/updateUserInfo",
                         field("user_name", "\x80小满") + "&" + field("intro", "你好"));
     }},
    {"an introduction holding an overlong '/'", "intro",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "User/updateUserInfo",
                         field("user_name", "小满") + "&" +
                             field("intro", "a\xC0\xAF"
                                            "b"));
     }},
    {"an address's street holding a surrogate", "street",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "ScoreTask/addAddress", addressForm("长宁路\xED\xA0\x80"));
     }},
    {"a seller's WeChat name beyond U+10FFFF", "wx_name",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "WsApp/createWeixin", sellerForm("小满\xF4\x90\x80\x80"));
     }},
    {"an activity's name holding a NUL", "ws_nick_name",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "WsApp/createActivity", activityForm(std::string("小\0满", 7)));
     }},
    {"a followed keyword holding a NUL escaped in the Base64 JSON", "data",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "Subscribe/batchDealSubscribe",
                         followForm(R"([{"type": "4", "content": "围\u0000巾", "status": "1"}])"));
     }},
    {"a followed keyword cut inside the Base64 JSON", "data",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "Subscribe/batchDealSubscribe",
                         followForm("[{\"type\": \"4\", \"content\": \"围\xE5\xB7\", \"status\": \"1\"}]"));
     }},
    {"a mobile number of eleven bytes that are no UTF-8", "mobile_number",
     [](httplib::Client& client) {
         return postForm(client, std::string(Api) + "MobileMessage/sendMobileMessage",
                         field("mobile_number", "138\xFF\xFE"
                                                "001380") +
                             "&type=1");
     }},
    {"a watched goods id in a GET path", "goods_id",
     [](httplib::Client& client) {
         return client.Get(std::string(Api) + "Goods/addCollection/goods_id/" + kit::percentEncode("1\xFF"),
                           appHeaders());
     }},
    {"an activity id in a multipart text part", "ac_id",
     [](httplib::Client& client) {
         httplib::MultipartFormDataItems parts{{"ac_id", "90\xE5\xA5", "", ""},
                                               {"img0", "\xFF\xD8shot", "img.jpg", "image/jpeg"}};
         return client.Post(std::string(Api) + "WsApp/uploadActivityScreenshot", appHeaders(), parts);
     }},
    {"a reader's phone in a page's query", "device_id",
     [](httplib::Client& client) {
         return client.Get("/index.php/AppWeb/FxArticle/articleDetail?article_id=" + std::string(HeldArticle) +
                           "&device_id=" + kit::percentEncode("d\xC1\xBF"));
     }},
    {"a link to shorten in a form outside the API, only read", "url",
     [](httplib::Client& client) {
         return postForm(client, "/create.php", field("url", "http://a.cn/\xE5"));
     }},
};

TEST(UnreadableTextTest, EachTextTheServerCannotReadIsRefusedNamingItsFieldAndNothingIsKept) {
    testing_support::TempFolder folder;
    ShopUser shop(folder.path());
    httplib::Client client(shop.server().baseUrl());
    for (const Unreadable& sent : Cases) {
        SCOPED_TRACE(sent.what);
        std::string before = keptRecords(folder.path());
        httplib::Result result = sent.send(client);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200) << result->body;
        nlohmann::json reply = nlohmann::json::parse(result->body, nullptr, false);
        if (!reply.is_object()) {
            reply = nlohmann::json::object();
        }
        EXPECT_EQ(reply.value("errno", -1), devserver::UnreadableTextErrno) << result->body;
        EXPECT_NE(reply.value("errmsg", "").find(sent.field), std::string::npos) << result->body;
        EXPECT_EQ(keptRecords(folder.path()), before) << "nothing of the request is kept";
    }
}

TEST(UnreadableTextTest, TheTextsTheAppSendsPassAndAreKeptAsSent) {
    ShopUser shop;
    // Every script, an emoji beyond the first plane, a combining accent, a line break and the last
    // code point there is.
    const std::string name = "小满🎉é\n\xF4\x8F\xBF\xBF";
    nlohmann::json updated = shop.post("User/updateUserInfo", field("user_name", name) + "&" + field("intro", "ok"));
    EXPECT_EQ(updated.value("errno", -1), 0) << updated.dump();
    EXPECT_EQ(shop.get("User/getUserInfo")["data"].value("user_name", ""), name);
    EXPECT_EQ(shop.post("Fx/sendComment",
                        std::string("article_id=") + HeldArticle + "&" + field("content", kit::base64Encode("好文🎉")))
                  .value("errno", -1),
              0);
}

TEST(UnreadableTextTest, AFaultOfTheServersOwnIsA500SayingWhatFailedAndBlamingNoFixture) {
    ShopUser shop;
    auto expectServerFault = [](const httplib::Result& result, const std::string& route, const std::string& what) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 500);
        EXPECT_NE(result->body.find(route), std::string::npos) << result->body;
        EXPECT_NE(result->body.find(what), std::string::npos) << result->body;
        EXPECT_EQ(result->body.find("fixture"), std::string::npos) << result->body;
        EXPECT_EQ(result->body.find(".json"), std::string::npos) << result->body;
    };
    httplib::Client client(shop.server().baseUrl());
    // The user's kept address book holds an address whose id another build wrote as a number: the
    // fixtures the route was made from are sound.
    shop.server().keptState()->put("addresses", Xiaoman, nlohmann::json::array({{{"address_id", 7}}}));
    expectServerFault(
        postForm(client, std::string(Api) + "ScoreTask/updateAddress", "address_id=7&" + addressForm("长宁路")),
        "ScoreTask/updateAddress", "type must be string, but is number");
    // A route made of no fixture at all.
    shop.server().addRoute("Test/broken", [](const devserver::ReceivedRequest&) -> devserver::Reply {
        throw std::runtime_error("the disk went away");
    });
    expectServerFault(client.Get(std::string(Api) + "Test/broken", appHeaders()), "Test/broken", "the disk went away");
}

} // namespace

} // namespace unreadable_text_test
