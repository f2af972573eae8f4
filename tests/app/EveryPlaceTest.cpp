// Every place the server's replies name opens, as the app opens it, onto goods of its own: each home
// tab (the reminder tab among them), each channel and sub-channel of the follow list (from the channel
// table, and, by its own id, from the footprint grid of the footprint sift screen), each shop of the
// follow list (its mall row and the footprint grid) and of the advance notices (their shop lines),
// each tab of these places, each tag a goods cell shows and the operation tag of the search screen.
// The places come from the server's replies, so a place a reply names later is opened too; which
// goods belong to a place is read from the catalogue the server lists from.
#include "RunningAppTest.h"

#include "GoodsCatalogue.h"

#include "feeds/FeedViewStage.h"
#include "feeds/NewTagView.h"
#include "feeds/SiftFeedListViewController.h"
#include "feeds/footprints/GoodsListViewController.h"
#include "feeds/footprints/MainSiftView.h"
#include "feeds/footprints/SiftCell.h"
#include "feeds/footprints/SiftDefListView.h"
#include "feeds/footprints/SiftHeadCell.h"
#include "feeds/optag/OperatTagListView.h"
#include "feeds/optag/OperatTagListViewController.h"
#include "feeds/search/SearchViewController.h"
#include "feeds/siftnew/GuideLayer.h"
#include "feeds/siftnew/ShopBox.h"
#include "feeds/siftnew/SiftFootView.h"
#include "feeds/siftnew/SiftHeadView.h"
#include "feeds/siftnew/SiftIndexView.h"
#include "feeds/siftnew/SiftNewViewController.h"
#include "feeds/siftnew/SubBox.h"
#include "goods/GoodsCell.h"
#include "goods/TagSetView.h"
#include "home/FirstListView.h"
#include "home/FirstTopScrollView.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/NoticeModel.h"
#include "store/TagModel.h"
#include "watch/notices/AdvanceNoticeSection.h"
#include "watch/notices/NoticeCell.h"
#include "watch/notices/NoticeCellView.h"
#include "watch/notices/NoticeViewController.h"

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace every_place_test {

namespace {

// Whether a goods item of the catalogue (by its place there) belongs to a place.
using Holds = std::function<bool(size_t)>;

// What the catalogue the server lists from says belongs where.
class Catalogue {
public:
    Catalogue() { m_goods.load(DEVSERVER_FIXTURES); }

    std::optional<size_t> itemOf(const GoodsModel& goods) const { return m_goods.goodsItemOf(goods.feed_id); }
    std::string nameOf(size_t item) const { return m_goods.nameOf(item); }
    // A tag's goods: those of its shelf; every goods item for a tag without one (the "all" tab, and
    // the home page's recommend, hot, limited-time and reminder tabs, whose lists are no shelf's).
    Holds ofTag(int64_t tag) const {
        int64_t shelf = m_goods.shelfOfTag(std::to_string(tag));
        return onShelves(shelf == 0 ? std::vector<int64_t>{} : std::vector<int64_t>{shelf}, shelf == 0);
    }
    // A category page's channels together.
    Holds ofChannels(const std::vector<std::string>& channels) const {
        std::vector<int64_t> shelves;
        for (const std::string& channel : channels) {
            const std::vector<int64_t>& of = m_goods.shelvesOfChannel(channel);
            shelves.insert(shelves.end(), of.begin(), of.end());
        }
        return onShelves(shelves, false);
    }
    // A shop's goods, or a mall's: those of its shops.
    Holds ofSeller(const std::string& seller) const {
        return [this, seller](size_t item) {
            return m_goods.shopOf(item) == seller || m_goods.mallOf(item) == seller;
        };
    }

private:
    Holds onShelves(const std::vector<int64_t>& shelves, bool everyGoods) const {
        std::set<size_t> held;
        for (int64_t shelf : shelves) {
            const std::vector<size_t>& goods = m_goods.shelfGoods(shelf);
            held.insert(goods.begin(), goods.end());
        }
        return [held, everyGoods](size_t item) {
            return everyGoods || held.contains(item);
        };
    }

    devserver::GoodsCatalogue m_goods;
};

Holds both(Holds first, Holds second) {
    return [first, second](size_t item) {
        return first(item) && second(item);
    };
}

class EveryPlaceTest : public RunningAppTest {
protected:
    std::shared_ptr<kit::ui::NavigationController> nav() const { return AppDelegate::current()->nav(); }
    void transition() { advance(kit::ui::NavigationController::TransitionDuration); }
    nlohmann::json replyTo(const std::string& route) {
        EXPECT_TRUE(waitForRequests(route)) << route;
        return nlohmann::json::parse(replyToLastRequest(route), nullptr, false).value("data", nlohmann::json());
    }
    // The screen a tap pushed, once its requests are answered.
    template <typename Screen> std::shared_ptr<Screen> pushedScreen() {
        transition();
        EXPECT_TRUE(waitForQuiet());
        return std::dynamic_pointer_cast<Screen>(nav()->topViewController());
    }
    void back(size_t depth) {
        while (nav()->viewControllers().size() > depth) {
            nav()->popViewController(false);
        }
        host().settle();
    }

    // The goods a place shows are goods of the catalogue, of that place; it shows some.
    void expectOwnGoods(const std::string& place, const std::vector<std::shared_ptr<GoodsModel>>& goods,
                        const Holds& holds) {
        SCOPED_TRACE(place);
        ++m_opened;
        EXPECT_FALSE(goods.empty()) << place << " shows nothing";
        for (const auto& one : goods) {
            std::optional<size_t> item = catalogue.itemOf(*one);
            ASSERT_TRUE(item) << one->title << " is no goods of the catalogue";
            EXPECT_TRUE(holds(*item)) << place << " shows " << catalogue.nameOf(*item);
            for (const auto& tag : one->tagArray) {
                m_goodsTags.insert(tag->tag_id);
            }
        }
    }

    // The footprint goods screen on top: it has tabs, and each tab, chosen on the strip, lists goods
    // of the place and of its tag.
    void expectTabsOfOwnGoods(const std::string& place, const Holds& holds) {
        auto screen = std::dynamic_pointer_cast<GoodsListViewController>(nav()->topViewController());
        ASSERT_TRUE(screen) << place << " opened no goods screen";
        ASSERT_TRUE(waitUntil([&] { return screen->indicator() == nullptr; }));
        const auto& tags = screen->topScrollView()->tagsArray();
        EXPECT_FALSE(tags.empty()) << place << " has no tabs";
        for (size_t index = 0; index < tags.size(); ++index) {
            ASSERT_TRUE(host().tap(screen->topScrollView()->btnArray().at(index))) << place;
            advance(GoodsListViewController::PageSlideSeconds + 0.1);
            ASSERT_TRUE(waitForQuiet());
            auto page = screen->subViewArray().at(index);
            expectOwnGoods(place + ", tab " + tags[index]->tagName, page->goodsArray(),
                           both(holds, catalogue.ofTag(tags[index]->tag_id)));
        }
    }

    // A tap on `view` opens the goods screen of a place.
    void openPlace(const std::shared_ptr<kit::ui::View>& view, const std::string& place, const Holds& holds) {
        size_t depth = nav()->viewControllers().size();
        ASSERT_TRUE(host().tap(view)) << place;
        pushedScreen<GoodsListViewController>();
        expectTabsOfOwnGoods(place, holds);
        back(depth);
    }

    // Each tab of the home page, chosen on its strip from left to right, and the tags its goods cells
    // show.
    void openHomeTabs(const nlohmann::json& tabs) {
        auto page = homePage();
        ASSERT_TRUE(page);
        auto strip = page->topScrollView();
        for (const auto& tab : tabs) {
            int64_t id = std::stoll(tab.value("tag_id", "0"));
            std::string name = "the home tab " + tab.value("tag_name", "");
            const auto& tags = strip->tagsArray();
            auto at = std::find_if(tags.begin(), tags.end(), [&](const auto& tag) { return tag->tag_id == id; });
            ASSERT_NE(at, tags.end()) << name << " is no tab";
            auto button = strip->btnArray().at(size_t(at - tags.begin()));
            for (int drag = 0; drag < 10 && !host().isVisible(*button); ++drag) {
                host().drag(strip->scrollView(), {-120, 0});
            }
            ASSERT_TRUE(host().tap(button)) << name;
            advance(1);
            ASSERT_TRUE(waitForQuiet());
            auto list = page->listAt(page->curIndex());
            ASSERT_TRUE(list && list->tagModel()->tag_id == id) << name;
            expectOwnGoods(name, list->goodsArray(), catalogue.ofTag(id));
            openCellTags(*list->collectionView());
        }
    }

    // The tags the list's goods cells on screen show, each not opened before, each opening its goods.
    void openCellTags(kit::ui::CollectionView& list) {
        for (const auto& cell : list.visibleCells()) {
            auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell);
            if (!goodsCell) {
                continue;
            }
            const auto& tags = goodsCell->tagSetView()->tagArray();
            const auto& buttons = goodsCell->tagSetView()->tagBtnArray();
            for (size_t index = 0; index < tags.size() && index < buttons.size(); ++index) {
                int64_t id = tags[index]->tag_id;
                if (m_openedTags.contains(id) || !host().isVisible(*buttons[index])) {
                    continue;
                }
                m_openedTags.insert(id);
                size_t depth = nav()->viewControllers().size();
                ASSERT_TRUE(host().tap(buttons[index])) << "the tag " << tags[index]->tagName;
                auto feed = pushedScreen<SiftFeedListViewController>();
                ASSERT_TRUE(feed) << "the tag " << tags[index]->tagName << " opened no goods";
                expectOwnGoods("the goods tag " + tags[index]->tagName, feed->goodsArray(), catalogue.ofTag(id));
                back(depth);
            }
        }
    }

    // The channel table: each channel's title opens its channels together, each of its channel rows
    // that channel alone, within it.
    void openChannels(kit::ui::TableView& table, const nlohmann::json& channels) {
        ASSERT_FALSE(channels.empty());
        auto scrollToShow = [&](const std::function<std::shared_ptr<kit::ui::View>()>& view) {
            return host().scrollUntil(table, [&] {
                auto shown = view();
                return shown && host().isVisible(*shown);
            });
        };
        for (size_t at = 0; at < channels.size(); ++at) {
            const auto& channel = channels[at];
            std::string name = "the channel " + channel.value("channel_name", "");
            std::vector<std::string> subs;
            for (const auto& sub : channel.value("sub", nlohmann::json::array())) {
                subs.push_back(sub.value("channel_id", ""));
            }
            Holds ofChannel = catalogue.ofChannels(subs);
            m_channels[channel.value("channel_id", "")] = ofChannel;
            int section = int(at) + 1;
            auto head = [&] {
                return std::dynamic_pointer_cast<SiftHeadCell>(table.cellForRow({section, 0}));
            };
            ASSERT_TRUE(scrollToShow([&] { return head() ? head()->titleArea() : nullptr; })) << name;
            openPlace(head()->titleArea(), name, ofChannel);

            ASSERT_TRUE(scrollToShow([&] { return head() ? head()->arrowArea() : nullptr; })) << name;
            ASSERT_TRUE(host().tap(head()->arrowArea())) << name;
            advance(1);
            for (size_t row = 1; row <= subs.size(); ++row) {
                std::shared_ptr<SiftCell> cell;
                ASSERT_TRUE(scrollToShow([&] {
                    cell = std::dynamic_pointer_cast<SiftCell>(table.cellForRow({section, int(row)}));
                    return cell;
                })) << name
                    << " row " << row;
                std::string subName = "the channel " + cell->subChannel()->title;
                std::string id = std::to_string(cell->subChannel()->channelID);
                m_channels[id] = both(ofChannel, catalogue.ofChannels({id}));
                openPlace(cell, subName, m_channels[id]);
            }
        }
    }

    // Whether `view` shows on the footprint sift screen clear of the index bar over its bottom.
    bool clearOfIndexBar(SiftNewViewController& sift, const kit::ui::View& view) const {
        const kit::ui::View& bar = *sift.siftIndexView();
        return host().isVisible(view) &&
               view.convertRectTo(view.bounds(), nullptr).maxY() <= bar.convertRectTo(bar.bounds(), nullptr).minY();
    }
    // Scrolls the footprint sift screen until `view` shows clear of its index bar.
    bool scrollToShow(SiftNewViewController& sift, const std::function<std::shared_ptr<kit::ui::View>()>& view) {
        return host().scrollUntil(*sift.tableView(), [&] {
            auto shown = view();
            return shown && clearOfIndexBar(sift, *shown);
        });
    }

    // The mall row: each shop's box opens its goods.
    void openShops(SiftNewViewController& sift, const nlohmann::json& shops) {
        ASSERT_FALSE(shops.empty());
        const auto& boxes = sift.tableHeaderView()->footView()->shopBoxes();
        ASSERT_EQ(boxes.size(), shops.size()) << "a box for each shop of the follow list";
        for (const auto& box : boxes) {
            std::string id = std::to_string(box->shop()->shopID);
            ASSERT_TRUE(scrollToShow(sift, [&] { return box; }));
            openPlace(box, "the shop " + box->shop()->shopName, catalogue.ofSeller(id));
        }
    }

    // The footprint grid (the followed places, and those opened above): each channel and shop opens
    // onto what the channel table and the mall row open (a channel by its own id).
    void openFootprints(SiftNewViewController& sift) {
        size_t shown = 0;
        for (const auto& box : sift.tableHeaderView()->suboxArray()) {
            const FootprintsModel& footprint = *box->fpModel();
            std::string id = std::to_string(footprint.fpID);
            Holds holds;
            if (footprint.fpCat == FootprintsModel::KindChannel && m_channels.contains(id)) {
                holds = m_channels[id];
            } else if (footprint.fpCat == FootprintsModel::KindShop) {
                holds = catalogue.ofSeller(id);
            } else {
                continue;
            }
            ++shown;
            ASSERT_TRUE(scrollToShow(sift, [&] { return box; }));
            openPlace(box, "the footprint " + footprint.fpName, holds);
        }
        EXPECT_GT(shown, 0u);
    }

    // The advance notices: each shop a slot's line names opens its goods.
    void openNoticeShops() {
        auto screen = std::make_shared<NoticeViewController>();
        nav()->pushViewController(screen, false);
        ASSERT_TRUE(waitUntil([&] { return !screen->isRequesting(); }));
        ASSERT_TRUE(waitForQuiet());
        auto& table = *screen->tableView();
        std::set<int64_t> opened;
        for (int section = 0; section < table.numberOfSections(); ++section) {
            if (table.numberOfRows(section) == 0) {
                auto header = std::dynamic_pointer_cast<AdvanceNoticeSection>(table.headerView(section));
                ASSERT_TRUE(host().scrollUntil(table, [&] {
                    header = std::dynamic_pointer_cast<AdvanceNoticeSection>(table.headerView(section));
                    return header && host().isVisible(*header->shopControl());
                }));
                ASSERT_TRUE(host().tap(header->shopControl()));
                advance(1);
            }
            if (table.numberOfRows(section) == 0) {
                continue;
            }
            std::shared_ptr<NoticeCell> row;
            ASSERT_TRUE(host().scrollUntil(table, [&] {
                row = std::dynamic_pointer_cast<NoticeCell>(table.cellForRow({section, 0}));
                return row && host().isVisible(*row);
            }));
            for (size_t line = 0; line < row->shopLines().size(); ++line) {
                auto shopLine =
                    std::dynamic_pointer_cast<NoticeCell>(table.cellForRow({section, 0}))->shopLines()[line];
                int64_t shop = shopLine->subNotice()->shopID;
                if (!opened.insert(shop).second) {
                    continue;
                }
                ASSERT_TRUE(host().scrollUntil(table, [&] { return host().isVisible(*shopLine); }));
                openPlace(shopLine, "the shop " + std::to_string(shop) + " of a notice",
                          catalogue.ofSeller(std::to_string(shop)));
            }
        }
        EXPECT_FALSE(opened.empty());
        back(1);
    }

    // The search screen's operation tags open their goods.
    void openOperationTags() {
        constexpr const char* KeywordsRoute = "GoodsAbout/getHotSearchKeywords";
        size_t asked = received(KeywordsRoute).size();
        auto search = std::make_shared<SearchViewController>();
        nav()->pushViewController(search, false);
        ASSERT_TRUE(waitForRequests(KeywordsRoute, asked + 1));
        ASSERT_TRUE(waitForQuiet());
        ASSERT_EQ(received(KeywordsRoute).back().pair("is_hot_only"), "0");
        nlohmann::json keywords = nlohmann::json::parse(replyToLastRequest(KeywordsRoute), nullptr, false);
        size_t opened = 0;
        for (const auto& keyword : keywords.value("data", nlohmann::json::array())) {
            if (!keyword.value("is_search", false)) {
                continue;
            }
            std::string name = keyword.value("name", "");
            size_t depth = nav()->viewControllers().size();
            ASSERT_TRUE(tapText(name)) << name;
            auto screen = pushedScreen<OperatTagListViewController>();
            ASSERT_TRUE(screen) << name;
            ++opened;
            for (size_t index = 0; index < screen->tagsArray().size(); ++index) {
                const auto& tag = screen->tagsArray()[index];
                expectOwnGoods("the operation tag " + name + ", tab " + tag->tagName,
                               screen->subViewArray().at(index)->goodsArray(), catalogue.ofTag(tag->tag_id));
            }
            back(depth);
        }
        EXPECT_GT(opened, 0u);
        back(1);
    }

    Catalogue catalogue;
    std::set<int64_t> m_goodsTags;
    std::set<int64_t> m_openedTags;
    std::map<std::string, Holds> m_channels;
    size_t m_opened = 0;
};

TEST_F(EveryPlaceTest, EveryPlaceTheServersRepliesNameOpensOntoGoodsOfItsOwn) {
    launchPastFirstRun();
    nlohmann::json homeTabs = replyTo("Subscribe/getTagList_v2").value("tag_useful", nlohmann::json::array());
    EXPECT_TRUE(std::any_of(homeTabs.begin(), homeTabs.end(), [](const nlohmann::json& tab) {
        return tab.value("tag_id", "") == std::to_string(FirstView::RemindTagId);
    })) << "the reminder list is a home tab";
    ASSERT_TRUE(waitForQuiet());
    // The home page's reminder of a new tab comes first; a person closes it.
    if (auto reminder = host().find<NewTagView>()) {
        ASSERT_TRUE(host().tap(reminder->closeButton()));
        advance(1);
    }
    openHomeTabs(homeTabs);

    nlohmann::json follow = replyTo("Subscribe/getAllUserFollowList_v1");
    // The channel table as the sift views show it (the footprint sift screen's last rows lie under
    // its index bar).
    auto stage = std::make_shared<feeds_testing::Stage>(
        [](const kit::ui::Rect& bounds) { return MainSiftView::initWithFrame(bounds); });
    nav()->pushViewController(stage, false);
    ASSERT_TRUE(waitForQuiet());
    openChannels(*std::dynamic_pointer_cast<MainSiftView>(stage->shown)->tableView(),
                 follow.value("channel", nlohmann::json::array()));
    back(1);

    size_t asked = received("Subscribe/getAllUserFollowList_v1").size();
    auto sift = std::make_shared<SiftNewViewController>();
    nav()->pushViewController(sift, false);
    ASSERT_TRUE(waitForRequests("Subscribe/getAllUserFollowList_v1", asked + 1));
    ASSERT_TRUE(waitForQuiet());
    // The screen's guide shows over it the first time; a tap takes it away.
    advance(SiftNewViewController::GuideDelay + 0.1);
    if (auto guide = host().find<GuideLayer>()) {
        ASSERT_TRUE(host().tap(guide));
        advance(1);
    }
    openShops(*sift, follow.value("shop", nlohmann::json::array()));
    openFootprints(*sift);
    back(1);

    openNoticeShops();
    openOperationTags();
    EXPECT_GT(m_opened, 40u) << "places and tabs opened";
    for (int64_t tag : m_goodsTags) {
        EXPECT_TRUE(m_openedTags.contains(tag)) << "the goods tag " << tag << " was opened from no cell";
    }
}

} // namespace

} // namespace every_place_test
