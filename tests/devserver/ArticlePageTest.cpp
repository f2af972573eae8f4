// The local server's article page writes what the request carries as text only: an article id
// made to close the page's script or to add markup shows as text and comes back whole in the
// article the page hands to the app.
#include "ArticlePages.h"
#include "LocalServerTest.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <string>

namespace article_page_test {

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    std::string folded = kit::asciiLower(text);
    size_t count = 0;
    for (size_t at = folded.find(part); at != std::string::npos; at = folded.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class ArticlePageTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override { startServer({}); }
};

TEST_F(ArticlePageTest, AnIdFromTheRequestStaysTextInTheMarkupAndInTheScript) {
    const char* ids[] = {
        "1</script><script>ZorvaBridge.send({data:'{\"type\":\"goArtPage\"}'})</script>",
        "1</SCRIPT ><img src=x onerror=alert(1)>",
        "1\"><img src=x onerror=alert(1)>",
        "1'><img src=x onerror=alert(1)>",
        "1<!--<script>",
        "1\xE2\x80\xA8"
        "alert(1)//",
    };
    for (const std::string id : ids) {
        auto page = m_client->Get("/index.php/AppWeb/FxArticle/articleDetail?article_id=" + kit::percentEncode(id));
        ASSERT_TRUE(page) << id;
        ASSERT_EQ(page->status, 200) << id;
        const std::string& html = page->body;
        EXPECT_EQ(occurrences(html, "<script"), 1u) << html;
        EXPECT_EQ(occurrences(html, "</script"), 1u) << html;
        EXPECT_EQ(occurrences(html, "<img"), 0u) << html;
        EXPECT_EQ(occurrences(html, "<!--"), 0u) << html;
        std::string script = html.substr(html.find("<script>"), html.find("</script>") - html.find("<script>"));
        EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos) << "a line break in the script's text";

        // The article the page hands to the app, as its script holds it.
        nlohmann::json article = devserver_tests::articleOfPage(html);
        ASSERT_TRUE(article.is_object()) << html;
        EXPECT_EQ(article.value("article_id", ""), id);
    }
}

} // namespace

} // namespace article_page_test
