#pragma once
// Views of the goods feeds that no screen of the app holds, tested on the app's own navigation
// stack: a plain screen shows the view, and what the view opens is pushed above it. Also the
// channel tree these views read, stored as the follow list leaves it.

#include "net/state/ServerAppFixture.h"

#include "store/ChannelManager.h"
#include "store/ChannelModel.h"

#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace feeds_testing {

// A screen that shows one view.
class Stage : public kit::ui::ViewController {
public:
    explicit Stage(std::function<std::shared_ptr<kit::ui::View>(const kit::ui::Rect& bounds)> make)
        : m_make(std::move(make)) {}
    void viewDidLoad() override {
        kit::ui::ViewController::viewDidLoad();
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
        shown = m_make(view()->bounds());
        view()->addSubview(shown);
    }

    std::shared_ptr<kit::ui::View> shown;

private:
    std::function<std::shared_ptr<kit::ui::View>(const kit::ui::Rect& bounds)> m_make;
};

// Frames built from thirds of the screen differ in the last bit.
inline void expectNearRect(const kit::ui::Rect& actual, const kit::ui::Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

inline std::shared_ptr<SubChannelModel> subChannel(int64_t id, std::string title = {}, int64_t validNum = 0) {
    auto sub = std::make_shared<SubChannelModel>();
    sub->channelID = id;
    sub->title = std::move(title);
    sub->valid_num = validNum;
    return sub;
}

inline std::shared_ptr<ChannelModel> channel(int64_t id, std::string title, int64_t validNum = 0,
                                             std::vector<int64_t> subChannelIds = {}) {
    auto made = std::make_shared<ChannelModel>();
    made->channelID = id;
    made->title = std::move(title);
    made->valid_num = validNum;
    for (int64_t sub : subChannelIds) {
        made->subChannels.push_back(subChannel(sub, "子" + std::to_string(sub), sub % 100));
    }
    return made;
}

class FeedViewStageTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        // The follow list the views ask for never arrives: the tree is the one the test stores.
        holdReply("Subscribe/getAllUserFollowList_v1");
    }
    // Stores the channel tree the views read.
    static void storeChannels(const ChannelManager::Channels& channels) {
        ChannelManager::sharedManager()->keyedArchiverChannelArray(channels);
    }
    // Pushes a screen showing the view `make` builds and lets the push end.
    template <class V> std::shared_ptr<V> showView(std::function<std::shared_ptr<V>(const kit::ui::Rect&)> make) {
        auto stage = std::make_shared<Stage>([make](const kit::ui::Rect& bounds) { return make(bounds); });
        appNav()->pushViewController(stage, false);
        transition();
        return std::dynamic_pointer_cast<V>(stage->shown);
    }
};

} // namespace feeds_testing
