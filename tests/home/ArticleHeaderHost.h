#pragma once
// The recommend header as the recommend list shows it, for the header tests: the app's delegate
// with its stack and local database, and a screen whose scroll view carries the header at
// (0, -0.5) and tells it the offset on every scroll. Hot words for the hot-search block are
// stored as the home page stores them.

#include "net/state/ServerAppFixture.h"

#include "home/ArticleView.h"
#include "home/FirstView.h"

#include "store/FootprintsModel.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace home_testing {

class HeaderScroller : public kit::ui::ScrollViewDelegate {
public:
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override {
        if (auto view = header.lock()) {
            view->setOrigin_Y(scrollView.contentOffset().y);
        }
    }
    std::weak_ptr<ArticleView> header;
};

class HeaderTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        Utils::initUUID();
        m_reloads = kit::AppContext::current().notifications().addObserver(ArticleView::ReloadNotification,
                                                                           [this](const kit::Notification& note) {
                                                                               if (!note.object().has_value()) {
                                                                                   ++reloads;
                                                                               }
                                                                           });
    }

    // `count` hot words, as the home page keeps them.
    static void storeHotWords(int count) {
        kit::Value words = kit::Value::array();
        for (int i = 0; i < count; ++i) {
            words.push_back({{"id", std::to_string(i + 1)},
                             {"name", "热词" + std::to_string(i + 1)},
                             {"nums", 100 + i},
                             {"image_url", ""}});
        }
        FirstView::keyedArchiverInteArray(words);
    }
    static void storeSearches(int count) {
        FootprintsModel::List records;
        for (int i = 0; i < count; ++i) {
            auto record = FootprintsModel::initFootprintsModel();
            record->fpCat = FootprintsModel::KindSearchText;
            record->fpName = "搜过" + std::to_string(i + 1);
            records.push_back(record);
        }
        FootprintsModel::keyedArchiverFpModels(records);
    }

    // The header on the root screen, with its data arrived (or its chain stopped).
    std::shared_ptr<ArticleView> showHeader(bool waitForData = true) {
        auto screen = appNav()->topViewController();
        kit::ui::Rect app = kit::ui::Screen::current().applicationFrame();
        scrollView = std::make_shared<kit::ui::ScrollView>(screen->view()->bounds());
        scrollView->setContentSize({app.width(), app.height() * 2.5});
        scrollView->setDelegate(scroller);
        screen->view()->addSubview(scrollView);
        header = ArticleView::initWithFrame({0, -0.5, app.width(), app.height() * 2.5});
        scroller->header = header;
        scrollView->addSubview(header);
        if (waitForData) {
            EXPECT_TRUE(waitUntil([&] { return header->goodsHeadView() != nullptr; }));
        }
        return header;
    }

    std::shared_ptr<kit::ui::ScrollView> scrollView;
    std::shared_ptr<HeaderScroller> scroller = std::make_shared<HeaderScroller>();
    std::shared_ptr<ArticleView> header;
    int reloads = 0;

private:
    kit::ObserverToken m_reloads;
};

} // namespace home_testing
