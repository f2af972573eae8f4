#pragma once
// The search block: the home page's search tab and the hot-search screen (type 2, the full block
// with its search box and every tile) and the header block of the home recommend list (type 1, a
// small search box beside the recent searches, three tiles and a link to the rest). It shows the
// user's recent searches (at most four, newest first), reloaded whenever the history changes, and
// tiles of hot searches with their pictures and how often they were searched. Its search boxes
// take no input: a tap opens the search screen.

#include "store/FootprintsModel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SearchItemView;

class HotSearchView : public kit::ui::View, public kit::ui::TextFieldDelegate {
public:
    static constexpr int64_t ShortBlock = 1;
    static constexpr int64_t FullBlock = 2;
    static constexpr const char* RecordsHead = "你最近搜索的宝贝";
    static constexpr const char* SmallBoxText = " 输入关键字";
    static constexpr const char* MoreLink = "   更多“热搜宝贝”点击进入 >";
    static constexpr const char* MoreEvent = "moreHotSearch";

    static std::shared_ptr<HotSearchView> initWithFrame(const kit::ui::Rect& frame);
    explicit HotSearchView(const kit::ui::Rect& frame);

    void setControllerType(int64_t type) { m_controllerType = type; }
    int64_t controllerType() const { return m_controllerType; }
    void setShowBgImage(bool show);
    void setRecordsArray(FootprintsModel::List records);
    // Hot searches: objects with "image_url", "name", "nums" and "id".
    void setSearchArray(kit::Value items);
    // The recent searches again from the stored history; the tiles stay.
    void updateSearchRecords();
    // The scroll content's height: the view's own in the short block, room for every row of tiles
    // in the full block.
    double getContentHeight() const;

    // Opens the search screen (the search boxes and their magnifiers).
    void searchAction();
    // A recent search tapped: its results, the history unchanged.
    void recordAction(int64_t index);
    // The short block's link: the hot-search screen with every tile.
    void moreTapAction();
    bool textFieldShouldBeginEditing(kit::ui::TextField& field) override;

    const FootprintsModel::List& recordsArray() const { return m_recordsArray; }
    const kit::Value& searchArray() const { return m_searchArray; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::TextField>& searchText() const { return m_searchText; }
    // The short block's small search box, made on first use.
    const std::shared_ptr<kit::ui::TextField>& textField();
    const std::shared_ptr<kit::ui::View>& headView() const { return m_headView; }
    const std::shared_ptr<kit::ui::View>& recordView() const { return m_recordView; }
    const std::shared_ptr<kit::ui::View>& searchView() const { return m_searchView; }
    const std::vector<std::shared_ptr<SearchItemView>>& tiles() const { return m_tiles; }
    const std::shared_ptr<kit::ui::Label>& moreLabel() const { return m_moreLabel; }

private:
    void buildScrollView();
    void buildSearchBox();
    void buildHead();
    void buildRecordRow(double top);
    void buildTiles();
    void buildMoreLink();
    void placeSearchView();
    double headBottom() const;

    int64_t m_controllerType = 0;
    FootprintsModel::List m_recordsArray;
    kit::Value m_searchArray = kit::Value::array();
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_searchBox;
    std::shared_ptr<kit::ui::TextField> m_searchText;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::View> m_headView;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<kit::ui::View> m_recordView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::View> m_searchView;
    std::vector<std::shared_ptr<SearchItemView>> m_tiles;
    std::shared_ptr<kit::ui::Label> m_line;
    std::shared_ptr<kit::ui::Label> m_moreLabel;
    kit::ObserverToken m_recordsObserver;
};
