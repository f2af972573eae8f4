#pragma once
// What the article list tests share: articles of the shape the rows read, pictures put into the
// image loader's memory under their address (so a row shows them at once), and a plain table of
// article rows with the lists' heights, shown on a screen.

#include "articles/ArticleRowRules.h"

#include "widgets/DreloBaseView.h"
#include "widgets/Utils.h"

#include "net/state/ServerAppFixture.h"
#include "store/ArticleModel.h"
#include "store/AttrInfo.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include "DevServer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace article_testing {

inline std::shared_ptr<ArticleModel> makeArticle(const std::string& id, const std::string& title, int64_t attrId,
                                                 double createTime, std::vector<std::string> pictures = {}) {
    auto article = std::make_shared<ArticleModel>();
    article->article_id = id;
    article->article_title = title;
    article->attr_info = AttrInfo::initAttrInfo();
    article->attr_info->attr_id = attrId;
    article->create_time = static_cast<int64_t>(createTime);
    article->image_list = std::move(pictures);
    article->user_name = "露米小编";
    article->read_num = 128;
    article->channel_list = kit::Value::array();
    return article;
}

inline kit::Value channel(const kit::Value& id, const std::string& name) {
    kit::Value entry = kit::Value::object();
    entry["channel_id"] = id;
    entry["channel_name"] = name;
    return entry;
}

// The article lists' request.
inline constexpr const char* ListRoute = "Fx/getArticleList";

// An article list reply of the articles with these ids, titled "文章<id>", read 5 times.
inline std::string articlePage(const std::vector<int>& ids) {
    nlohmann::json data = nlohmann::json::array();
    for (int id : ids) {
        data.push_back(
            {{"article_id", std::to_string(id)}, {"article_title", "文章" + std::to_string(id)}, {"read_num", 5}});
    }
    return devserver::envelope(0, "", data.dump());
}

// A picture of `width` × `height` pixels in `color`, with a darker band across its middle third so
// that a cut shows, kept in memory under `url`.
inline void storePicture(const std::string& url, int width, int height, kit::ui::Color color) {
    auto picture = kit::ui::Image::filled(width, height, color);
    auto png = picture ? picture->pngData() : std::nullopt;
    if (!png) {
        return;
    }
    auto decoded = kit::ImageLoader::decode(*png);
    if (!decoded) {
        return;
    }
    auto* pixels = reinterpret_cast<uint32_t*>(decoded->pixels.data());
    for (int y = height / 3; y < 2 * height / 3; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[y * (decoded->stride / 4) + x] = 0xff404040;
        }
    }
    kit::ImageLoader::shared()->storeImage(std::make_shared<kit::DecodedImage>(std::move(*decoded)), url, false);
}

// The app's delegate with its stack over an empty screen and the local database made as the app
// makes it at start-up.
class ArticleScreenTest : public net_tests::ServerAppFixture {
protected:
    // Adds a page to the root screen, under the navigation bar, as the root screen places its pages.
    template <class Page> std::shared_ptr<Page> addPage(std::function<std::shared_ptr<Page>(kit::ui::Rect)> make) {
        auto screen = appNav()->topViewController()->view();
        auto page = make({0, 64, screen->bounds().width(), screen->bounds().height() - 64});
        screen->addSubview(page);
        page->layoutIfNeeded();
        return page;
    }

    // A centred toast of the text is on the key window (from the moment it is shown).
    bool toastShown(const std::string& text) const {
        for (const auto& view : host().window()->subviews()) {
            auto label = std::dynamic_pointer_cast<kit::ui::Label>(view);
            if (label && label->text() == text) {
                return true;
            }
        }
        return false;
    }
    // Until neither pull view of a list is refreshing.
    bool waitForPullsToEnd(const DreloBaseView& header, const DreloBaseView& footer) {
        return waitUntil([&] {
            return header.state() != DreloBaseView::StateRefreshing && footer.state() != DreloBaseView::StateRefreshing;
        });
    }
    // The finger pulls a list past its top (`down`) or its end and lets go; the server answers
    // `reply` (or its own articles without one), and the list has taken it in.
    void pull(DreloBaseView& header, DreloBaseView& footer, bool down, std::optional<std::string> reply = {}) {
        if (reply) {
            setApiReply(ListRoute, *reply);
        }
        size_t before = received(ListRoute).size();
        (down ? header : footer).beginRefreshing();
        ASSERT_TRUE(waitForRequests(ListRoute, before + 1));
        ASSERT_TRUE(waitForPullsToEnd(header, footer));
    }
    static std::vector<std::string> idsOf(const std::vector<std::shared_ptr<ArticleModel>>& articles) {
        std::vector<std::string> ids;
        for (const auto& article : articles) {
            ids.push_back(article->article_id);
        }
        return ids;
    }
    // The list request of a channel's page as every article list sends it.
    static void expectListRequest(const devserver::ReceivedRequest& request, const std::string& channel,
                                  const std::string& page) {
        EXPECT_EQ(request.pair("page"), page);
        EXPECT_EQ(request.pair("limit"), "30");
        EXPECT_EQ(request.pair("sort_type"), "1");
        EXPECT_EQ(request.pair("attr_id"), "0");
        EXPECT_EQ(request.pair("qid"), "1");
        EXPECT_EQ(request.pair("channel_id"), channel);
        EXPECT_EQ(request.pair("device_id").value_or("-"), Utils::getUUID().value_or(""));
    }
    std::string lastPageAsked() const { return received(ListRoute).back().pair("page").value_or(""); }
};

// An app without a window, for what depends only on the screen's size.
class NoWindow : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override { return true; }
};

// A table of article rows as the lists make them.
class ArticleTable : public kit::ui::TableViewDataSource, public kit::ui::TableViewDelegate {
public:
    explicit ArticleTable(std::vector<std::shared_ptr<ArticleModel>> articles) : articles(std::move(articles)) {}
    int numberOfRows(kit::ui::TableView&, int) override { return int(articles.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table,
                                                       const kit::ui::IndexPath& path) override {
        return ArticleRowRules::rowForArticle(table, articles[size_t(path.row)]);
    }
    double heightForRow(kit::ui::TableView&, const kit::ui::IndexPath& path) override {
        return ArticleRowRules::heightForRow(*articles[size_t(path.row)]);
    }

    std::vector<std::shared_ptr<ArticleModel>> articles;
};

} // namespace article_testing
