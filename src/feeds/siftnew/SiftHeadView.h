#pragma once
// The header of the footprint sift screen: a search field, the footprint bar ("  足迹", "最多20个",
// the delete and pin buttons), the grid of footprint tiles (SubBox, one per entry of the footprint
// list of UserBrowseCache) and, at its foot, the mall row (SiftFootView). The grid is normal, in
// pin mode (a tapped tile is pinned to the front or unpinned to the end) or in delete mode (tapped
// tiles are checked; confirming removes them). The owner hears of the modes through
// `siftHeadBlock` and sets the header again as its table header after each rebuild.

#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SiftFootView;
class SubBox;
namespace kit::ui {
class Button;
}

class SiftHeadView : public kit::ui::View, public kit::ui::TextFieldDelegate {
public:
    // What the header tells its owner.
    static constexpr int64_t CommandPinMode = 100;
    static constexpr int64_t CommandDeleteMode = 101;
    static constexpr int64_t CommandCancel = 102;
    static constexpr double SearchHeight = 44;
    static constexpr const char* Placeholder = "输入商品名称、品牌筛选...";

    using SiftHeadBlock = std::function<void(int64_t command)>;

    static std::shared_ptr<SiftHeadView> initWithFrame(const kit::ui::Rect& frame);
    explicit SiftHeadView(const kit::ui::Rect& frame) : View(frame) {}

    // Rebuilds every tile from the footprint list and sets the header's height.
    void initDataArray();
    // Ends pin or delete mode; confirming delete mode removes the checked footprints from the
    // footprint list and keeps them as the editor's snapshot.
    void endEdit(bool confirm);
    void startSearch();
    void endSearch();
    // Moves a tile to the front (new index 0) or the end and lays the grid out again.
    void rearrangeSuboxWithOldIndex(int64_t oldIndex, int64_t newIndex, bool reload);

    void deleteSomeFootMark();
    void setSubFootMark();
    void searchAction();

    const std::shared_ptr<SiftFootView>& footView() const { return m_footView; }
    void setFootView(std::shared_ptr<SiftFootView> footView);
    void setSiftHeadBlock(SiftHeadBlock block) { m_siftHeadBlock = std::move(block); }
    int64_t boxState() const { return m_boxState; }
    const std::vector<std::shared_ptr<SubBox>>& suboxArray() const { return m_suboxArray; }
    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<kit::ui::Button>& btnDelete() const { return m_btnDelete; }
    const std::shared_ptr<kit::ui::Button>& btnSet() const { return m_btnSet; }
    const std::shared_ptr<kit::ui::View>& contentView() const { return m_contentView; }

    bool textFieldShouldBeginEditing(kit::ui::TextField& field) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    bool shouldChangeCharacters(kit::ui::TextField& field, kit::ui::TextRange range,
                                const std::string& replacement) override;
    void touchesBegan(const kit::ui::Touches& touches) override;

private:
    void build();
    void buildSearchField();
    void buildFootprintBar();
    void setAllStates(int64_t state);
    void showEditButtons(bool shown);
    void tell(int64_t command);
    // The tiles in rows from `origin`, `gap` apart, wrapping at the header's width to `wrapX`.
    void flowTiles(kit::ui::Point origin, double gap, double wrapX);

    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::Button> m_btnDelete;
    std::shared_ptr<kit::ui::Button> m_btnSet;
    std::shared_ptr<kit::ui::View> m_contentView;
    std::vector<std::shared_ptr<SubBox>> m_suboxArray;
    int64_t m_boxState = 100;
    std::shared_ptr<SiftFootView> m_footView;
    SiftHeadBlock m_siftHeadBlock;
};
