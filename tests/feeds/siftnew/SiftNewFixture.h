/*
 * Opens the footprint screen for a test and gives it ways to act on the tiles and read the
 * outcome. Footprints, shops and login go into the shared stores first, then open() pushes the
 * screen, and the tap helpers work on what it shows. Results can be read at three points: the
 * stored list, the tiles and the batch the server got. The helpers that reach into the screen need
 * open() to have run, since they go through its pointer.
 */
#pragma once
// The footprint sift screen on the app's navigation stack against the local API server, with the
// footprints, shops and channels a test puts in place. The follow list the screen asks for on
// opening answers "nothing changed" unless a test sets it, so the footprints stay the test's own.

#include "net/state/ServerAppFixture.h"

#include "DevServer.h"
#include "SubscribeRoutes.h"
#include "feeds/siftnew/SiftFootView.h"
#include "feeds/siftnew/SiftHeadView.h"
#include "feeds/siftnew/SiftNewViewController.h"
#include "feeds/siftnew/SubBox.h"

#include "net/state/MMUserInfoManager.h"
#include "store/ChannelManager.h"
#include "store/FootprintsModel.h"
#include "store/MMDBManager.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sift_tests {

constexpr const char* FollowRoute = "Subscribe/getAllUserFollowList_v1";
constexpr const char* BatchRoute = "Subscribe/batchDealSubscribe";

// The values are stored unchecked. Tests use id -1 for a keyword the server has no id for, which
// is then told apart by its name.
inline std::shared_ptr<FootprintsModel> footprint(int64_t cat, int64_t id, const std::string& name,
                                                  bool pinned = false) {
    auto entry = FootprintsModel::initFootprintsModel();
    entry->fpCat = cat;
    entry->fpID = id;
    entry->fpName = name;
    entry->fPinup = pinned;
    return entry;
}

// The latest goods id is derived from the shop's, so shop 55 gets 550 and shops with different ids
// do not share one.
inline std::shared_ptr<ShopModel> shop(int64_t id, const std::string& name, int64_t onSale) {
    auto entry = ShopModel::initShop();
    entry->shopID = id;
    entry->shopName = name;
    entry->valid_num = onSale;
    entry->latestGoodsId = id * 10;
    entry->bigLogo = "http://127.0.0.1:9/logo-" + std::to_string(id) + ".png";
    return entry;
}

class SiftNewFixture : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        prepare();
    }
    // Runs after the base SetUp(), as it needs the app context and the server. The channel data
    // has to be loaded before a test inserts its shops, because loading it also maps shops.
    void prepare() {
        // The package's follow list is mapped (channels and shops) before a test puts its own shops.
        ChannelManager::sharedManager()->getChannelData();
        setApiReply(FollowRoute, devserver::envelope(1, "", "null"));
        kit::AppContext::current().settings().setBool(SiftNewViewController::GuideSetting, true);
    }

    // Replaces the whole shared list through the returned reference. Calling it before open()
    // means the screen builds its tiles from this list.
    void setFootprints(const FootprintsModel::List& footprints) {
        UserBrowseCache::shareUserBrowseCache()->footMarkArray() = footprints;
    }
    void setShops(const std::vector<std::shared_ptr<ShopModel>>& shops) {
        MMDBManager::sharedManager()->insertShopArray(shops);
    }
    // The active flag is what counts as logged in; the same uid and sign with the flag off behave
    // as logged out.
    void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }

    // Waits for the follow list request and then settles, so that its reply has been handled
    // before a test starts editing. Otherwise a late reply could arrive in the middle of an edit.
    void open() {
        screen = std::make_shared<SiftNewViewController>();
        appNav()->pushViewController(screen, false);
        screen->view()->layoutIfNeeded();
        ASSERT_TRUE(waitForRequests(FollowRoute));
        host().settle();
    }
    SiftHeadView& header() const { return *screen->tableHeaderView(); }
    // Finds the first tile with this name, so names in a test's list should differ. Tiles are
    // looked up anew on each call because edits move and remove them.
    std::shared_ptr<SubBox> tile(const std::string& name) const {
        for (const auto& box : header().suboxArray()) {
            if (box->fpModel()->fpName == name) {
                return box;
            }
        }
        return nullptr;
    }
    // Taps the tile of `name` and lets its animations run out.
    bool tapTile(const std::string& name) {
        auto box = tile(name);
        // A missing tile and a tap that does not land both give false, so callers wrap this in
        // ASSERT_TRUE to stop at once.
        if (!box || !host().tap(box)) {
            return false;
        }
        advance(1);
        return true;
    }
    // Looks through the bar's direct subviews only. The cast skips views that are not buttons,
    // which could otherwise match by tag, as 0 is one of the tags looked for.
    std::shared_ptr<kit::ui::Button> editBarButton(int64_t tag) const {
        for (const auto& view : screen->btmEditView()->subviews()) {
            auto button = std::dynamic_pointer_cast<kit::ui::Button>(view);
            if (button && button->tag() == tag) {
                return button;
            }
        }
        return nullptr;
    }
    // On the edit bar tag 0 cancels and tag 1 confirms.
    bool cancelEdit() { return host().tap(editBarButton(0)); }
    bool confirmEdit() { return host().tap(editBarButton(1)); }

    // Reads the shared store, marking a pinned entry with "*": a pinned "A" gives "A*".
    // tileNames() reads the tiles on screen, and comparing both shows whether the two have come
    // apart.
    std::vector<std::string> footprintNames() const {
        std::vector<std::string> names;
        for (const auto& entry : UserBrowseCache::shareUserBrowseCache()->footMarkArray()) {
            names.push_back(entry->fpName + (entry->fPinup ? "*" : ""));
        }
        return names;
    }
    std::vector<std::string> tileNames() const {
        std::vector<std::string> names;
        for (const auto& box : header().suboxArray()) {
            names.push_back(box->fpModel()->fpName);
        }
        return names;
    }
    // The batch the server received as it decoded it.
    std::vector<devserver::SubscribeChange> sentBatch(size_t index = 0) const {
        auto batches = received(BatchRoute);
        // A batch that was not sent and one that cannot be decoded both give an empty list, so a
        // comparison fails in the test instead of throwing here.
        if (index >= batches.size()) {
            return {};
        }
        return devserver::decodeSubscribeBatch(batches[index].pair("data").value_or(""))
            .value_or(std::vector<devserver::SubscribeChange>{});
    }

    std::shared_ptr<SiftNewViewController> screen;
};

} // namespace sift_tests
