#pragma once
// One tile of the hot-search block: the searched goods' picture, its name and how often it was
// searched. A tap records the name in the search history (the block showing the tile then reloads
// its recent searches through the history's change notification) and opens its results.

#include "store/FootprintsModel.h"

#include "kit/base/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace kit {
class ImageLoad;
}

class SearchItemView : public kit::ui::View {
public:
    using UpdateRecords = std::function<void()>;

    static std::shared_ptr<SearchItemView> initWithFrame(const kit::ui::Rect& frame);
    explicit SearchItemView(const kit::ui::Rect& frame);

    // An item with "image_url", "name", "nums" and "id".
    void setSearchDic(kit::Value item);
    const kit::Value& searchDic() const { return m_searchDic; }
    // Kept for the block that shows the tile; the tile refreshes it through the notification.
    void setUpdateRecords(UpdateRecords block) { m_updateRecords = std::move(block); }

    // "搜索%@次", or from 10000 on "搜索%@.%@万次" with the tens of thousands and one decimal cut off.
    static std::string countText(int64_t nums);

    // The tile tapped: recorded and opened.
    void tapAction();
    // Records `entry` (when there is one) and tells every view of recent searches.
    static void recordAction(const std::shared_ptr<FootprintsModel>& entry);

    const std::shared_ptr<kit::ui::ImageView>& goodsImage() const { return m_goodsImage; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& countLabel() const { return m_countLabel; }

private:
    void build();

    kit::Value m_searchDic;
    UpdateRecords m_updateRecords;
    std::shared_ptr<kit::ui::ImageView> m_goodsImage;
    std::shared_ptr<kit::ui::Label> m_imageLine;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_countLabel;
    std::shared_ptr<kit::ImageLoad> m_imageLoad;
};
