#pragma once
// The search block: the home page's search tab (type 2, with its search box and background
// picture) and the header block of the home recommend list (type 1, three hot words and a link to
// the rest). It shows the user's recent searches (at most four, newest first) and tiles of hot
// search words with their pictures and how often they were searched.

#include "store/FootprintsModel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HotSearchView : public kit::ui::View {
public:
    static constexpr const char* RecordsHead = "你最近搜索的宝贝";
    static constexpr const char* Placeholder = "输入商品名称、品牌...";
    static constexpr const char* MoreLink = "   更多“热搜宝贝”点击进入 >";

    static std::shared_ptr<HotSearchView> initWithFrame(const kit::ui::Rect& frame);
    explicit HotSearchView(const kit::ui::Rect& frame);

    // 2: the full block with its search box; 1: the short block of the recommend header.
    void setControllerType(int64_t type) { m_controllerType = type; }
    int64_t controllerType() const { return m_controllerType; }
    void setShowBgImage(bool show);
    void setRecordsArray(FootprintsModel::List records);
    // Hot words: objects with "image_url", "name", "nums" and "id".
    void setSearchArray(kit::Value items);
    // The recent searches again from the stored history.
    void updateSearchRecords();
    // "搜索%@次", or "搜索%@.%@万次" from 10000 on.
    static std::string countText(int64_t nums);

    const FootprintsModel::List& recordsArray() const { return m_recordsArray; }
    const kit::Value& searchArray() const { return m_searchArray; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }

private:
    void buildScrollView();
    void buildSearchBox();
    void buildHead();
    void buildTiles();
    double contentHeight() const;
    double headBottom() const;

    int64_t m_controllerType = 0;
    FootprintsModel::List m_recordsArray;
    kit::Value m_searchArray = kit::Value::array();
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_searchBox;
    std::shared_ptr<kit::ui::View> m_headView;
    std::shared_ptr<kit::ui::View> m_searchView;
    kit::ObserverToken m_recordsObserver;
};
