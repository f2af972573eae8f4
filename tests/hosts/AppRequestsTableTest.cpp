// The local server's README names every request the app sends with every parameter, saying how the
// server honours each, and every screen test checks what the app sent in it against that table
// (ScreenTest.h), the whole walks included (ScreensReadTest.cpp walks every screen as a person would,
// at three sizes by day and at night). Here the check is shown to read every key a request was sent
// with (a page's form fields too) and to name what the table lacks, and the replies the app reads
// whole through a record's field table have a row for each field read.
#include "activities/WSActivityModel.h"
#include "store/GoodsModel.h"

#include "AppRequestsTable.h"
#include "ScreenTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace app_requests_table_test {

namespace {

using testing_support::AppRequestsTable;

TEST(AppRequestsTableCheckTest, ARequestNamesItsRouteOrPathWithEveryKeyItWasSentWithAndHow) {
    devserver::Options options;
    options.verifySignatures = false;
    devserver::DevServer server(options);
    struct Case {
        std::string method;
        std::string target;
        std::string form; // a form body, posted as a form
        std::string request;
        std::vector<std::string> parameters;
        std::string how;
    };
    const Case cases[] = {
        {"GET",
         "/index.php/Mobile/Goods/getTjGoodsList/page/2",
         "",
         "Goods/getTjGoodsList",
         {"page"},
         "GET with pairs in its path"},
        {"GET", "/index.php/Mobile/Goods/getDislike/", "", "Goods/getDislike", {}, "GET"},
        {"POST",
         "/index.php/Mobile/Fx/sendComment",
         "article_id=7&content=5aW9",
         "Fx/sendComment",
         {"article_id", "content"},
         "POST"},
        {"GET",
         "/index.php/Mobile/WsWap/menuPage/id/7?type=ios",
         "",
         "WsWap/menuPage",
         {"id", "type"},
         "GET with pairs in its path with a query"},
        // A page's form, posted to the page's own address.
        {"POST",
         "/index.php/Mobile/Weixin/wxAudit/user_id/10002/usign/a-b",
         "confirm_id=202&code=1234",
         "Weixin/wxAudit",
         {"user_id", "usign", "confirm_id", "code"},
         "POST with pairs in its path"},
        {"POST", "/pv.php", "type=pv&s=ios&p%5B0%5D=1", "/pv.php", {"type", "s", "p[0]"}, "POST"},
        {"GET",
         "/index.php/AppWeb/FxArticle/articleDetail?article_id=3&qid=1",
         "",
         "/index.php/AppWeb/FxArticle/articleDetail",
         {"article_id", "qid"},
         "GET with a query"},
    };
    for (const Case& c : cases) {
        devserver::Pairs headers;
        if (!c.form.empty()) {
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        }
        server.answer(c.method, c.target, headers, c.form);
        testing_support::SentRequest sent = testing_support::sentBy(*server.lastRequest());
        EXPECT_EQ(sent.request, c.request) << c.target;
        EXPECT_EQ(sent.parameters, c.parameters) << c.target;
        EXPECT_EQ(sent.shape.words(), c.how) << c.target;
    }
}

TEST(AppRequestsTableCheckTest, TheCheckNamesWhatTheTableLacksOrMisstatesButFilesAndWhatATestLeavesOut) {
    testing_support::TempFolder folder;
    std::ofstream(folder.path() / "README.md") << "## What the app asks\n\n"
                                                  "### `Goods/getTjGoodsList`\n\n"
                                                  "GET path from the recommend tab; the catalogue's goods.\n\n"
                                                  "| sent or read | how the server honours it |\n"
                                                  "|---|---|\n"
                                                  "| `page` | The page. |\n"
                                                  "| reply `collection_status` | Watched or not. |\n"
                                                  "| reply `shop` | Its shop. |\n\n"
                                                  "### `/hr.html`\n\n"
                                                  "## Requests not answered here\n\n"
                                                  "| `stray` | no request's row |\n";
    const AppRequestsTable table = AppRequestsTable::read(folder.path() / "README.md");
    EXPECT_TRUE(table.names("Goods/getTjGoodsList", "page"));
    EXPECT_FALSE(table.names("Goods/getTjGoodsList", "collection_status")) << "a reply row names no parameter";
    EXPECT_TRUE(table.namesReply("Goods/getTjGoodsList", "collection_status"));
    EXPECT_TRUE(table.namesReply("Goods/getTjGoodsList", "shop.shop_name")) << "a row of the object that holds it";
    EXPECT_FALSE(table.namesReply("Goods/getTjGoodsList", "shopping"));
    EXPECT_FALSE(table.namesReply("Goods/getTjGoodsList", "page")) << "a parameter's row names no reply field";
    EXPECT_TRUE(table.names("/hr.html"));

    devserver::Options options;
    options.verifySignatures = false;
    devserver::DevServer server(options);
    testing_support::SentRequests sent;
    for (const char* target :
         {"/index.php/Mobile/Goods/getTjGoodsList/page/1", "/index.php/Mobile/Goods/getTjGoodsList/page/2/sort/1",
          "/hr.html", "/hr.html?from=mine", "/index.php/Mobile/Goods/getDislike", "/static/goods/1.png",
          "/pictures/goods0.png", "/made/up.html"}) {
        server.answer("GET", target, {});
        sent.note(*server.lastRequest());
    }
    server.answer("POST", "/index.php/Mobile/Goods/getTjGoodsList",
                  {{"Content-Type", "application/x-www-form-urlencoded"}}, "page=3");
    sent.note(*server.lastRequest());
    EXPECT_EQ(sent.outside(table, {"/made/up.html"}),
              (std::vector<std::string>{
                  "tools/devserver/README.md does not say how the server honours /hr.html's from (as sent: GET "
                  "/hr.html?from=mine)",
                  "tools/devserver/README.md does not name the request Goods/getDislike (as sent: GET "
                  "/index.php/Mobile/Goods/getDislike)",
                  "tools/devserver/README.md says Goods/getTjGoodsList is sent as \"GET path from the recommend "
                  "tab\", but it came as POST (as sent: POST /index.php/Mobile/Goods/getTjGoodsList page=3)",
                  "tools/devserver/README.md does not say how the server honours Goods/getTjGoodsList's sort (as "
                  "sent: GET /index.php/Mobile/Goods/getTjGoodsList/page/2/sort/1)"}));
}

// What the app reads of a reply is not recorded; but where it reads a reply whole through a record's
// field table, every field the table reads needs a row that says how the server fills it.
TEST(AppRequestsTableCheckTest, ARecordReadWholeHasARowForEveryFieldItsReaderReads) {
    const AppRequestsTable& table = AppRequestsTable::ofLocalServer();
    auto expectRows = [&](const std::string& request, const auto& fields, unsigned reader) {
        for (const auto& field : fields) {
            if (field.replyKey && (field.readers & reader) != 0) {
                std::string name = field.replyContainer ? std::string(field.replyContainer) + "." + field.replyKey
                                                        : std::string(field.replyKey);
                EXPECT_TRUE(table.namesReply(request, name)) << request << " has no row for reply " << name;
            }
        }
    };
    // The reminder detail reads the goods' detail as the general lists read their goods.
    expectRows("Goods/getGoodsDetail", GoodsModel::fields(), GoodsModel::GeneralFeed);
    expectRows("Weijson/getZuListForWs", WSActivityModel::fields(), AllReaders);
}

} // namespace

} // namespace app_requests_table_test
