// The local server's article page shows only the articles of its catalogue: an id it does not hold,
// made up, written otherwise than the catalogue writes it, or made to close the page's script or add
// markup, gets a page that says the article does not exist, with nothing of the id in it, and keeps
// nothing: no read, no comment and no collection of it. The articles it holds count each read.
#include "ArticlePages.h"
#include "KeptState.h"
#include "ShopUser.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <set>
#include <string>

namespace article_page_test {

namespace {

using devserver_tests::ShopUser;

constexpr const char* HeldArticle = "7033";

std::set<std::string> itemsOf(devserver::KeptState& kept, const char* kind) {
    std::set<std::string> items;
    for (const auto& record : kept.all(kind)) {
        items.insert(record.owner + "/" + record.item);
    }
    return items;
}

TEST(ArticlePageTest, AnIdTheCatalogueDoesNotHoldGetsTheNoArticlePageAndLeavesNothingKept) {
    const std::string madeUp[] = {
        // The shared list's ids of before, the feed of all channels' own of before, past a channel's
        // newest, past the group buys, of no channel.
        "8001", "500090", "7034", "33046", "25007", "500091", "0", "-1",
        // An article held, written otherwise.
        "07033", "+7033", "7033 ", "7033.0",
        // Made to close the page's script or to add markup.
        "1</script><script>ZorvaBridge.send({data:'{\"type\":\"goArtPage\"}'})</script>",
        "1\"><img src=x onerror=alert(1)>", "1'><img src=x onerror=alert(1)>", "1<!--<script>",
        "1\xE2\x80\xA8"
        "alert(1)//",
        "99999999999999999999"};
    testing_support::TempFolder folder;
    {
        ShopUser shop(folder.path());
        httplib::Client client(shop.server().baseUrl());
        auto pageOf = [&](const std::string& id) {
            return client.Get("/index.php/AppWeb/FxArticle/articleDetail?article_id=" + kit::percentEncode(id) +
                              "&device_id=d1&qid=1&degenerate=1");
        };
        for (const std::string& id : madeUp) {
            SCOPED_TRACE(id);
            auto page = pageOf(id);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->status, 404);
            EXPECT_EQ(testing_support::headingOfPage(page->body), "文章不存在");
            std::string folded = kit::asciiLower(page->body);
            EXPECT_EQ(folded.find("<script"), std::string::npos) << "no article is handed to the app";
            EXPECT_EQ(folded.find("<img"), std::string::npos);
            EXPECT_EQ(folded.find("<!--"), std::string::npos);
            EXPECT_EQ(page->body.find("\xE2\x80\xA8"), std::string::npos);

            std::string pathId = id;
            for (size_t slash = pathId.find('/'); slash != std::string::npos; slash = pathId.find('/', slash)) {
                pathId.replace(slash, 1, "_a");
            }
            std::string content = kit::base64Encode("写给不存在的文章");
            EXPECT_EQ(shop.get("Fx/sendComment/article_id/" + kit::percentEncode(pathId) + "/content/" + content +
                               "/device_id/d1/qid/1")
                          .value("errno", -1),
                      1);
            EXPECT_EQ(
                shop.get("Fx/doAttention/object_type/1/object_id/" + kit::percentEncode(pathId) + "/device_id/d1/qid/1")
                    .value("errno", -1),
                1);
        }
        EXPECT_EQ(pageOf("")->status, 404) << "no id";

        // The article held counts each read of its page, its own included.
        auto readsShown = [&] {
            auto page = pageOf(HeldArticle);
            EXPECT_EQ(page ? page->status : 0, 200);
            return std::stoll(devserver_tests::articleOfPage(page ? page->body : "").value("read_num", "-1"));
        };
        int64_t first = readsShown();
        EXPECT_EQ(readsShown(), first + 1);
    }
    devserver::KeptState kept(folder.path());
    kept.endSetUp();
    EXPECT_EQ(itemsOf(kept, "article reads"), std::set<std::string>{std::string("/") + HeldArticle});
    EXPECT_TRUE(itemsOf(kept, "comment").empty());
    EXPECT_TRUE(itemsOf(kept, "collection").empty());
}

} // namespace

} // namespace article_page_test
