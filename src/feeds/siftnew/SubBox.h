#pragma once
// One tile of the footprint grid (SiftHeadView): a footprint's picture or name on a slot picture,
// its pin marker and red dot. The tile mirrors the grid's state: normal (a tap opens the
// footprint's goods list), pin mode (a tap pins or unpins the footprint, and the grid moves the
// tile to the front or the end) and delete mode (a tap checks or unchecks it).

#include "kit/net/ImageLoader.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

class FootprintsModel;
namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class SubBox : public kit::ui::View {
public:
    // The grid states a tile shows.
    static constexpr int64_t StateNormal = 100;
    static constexpr int64_t StatePin = 101;
    static constexpr int64_t StateDelete = 102;
    static constexpr double TileHeight = 62;
    // Titles measured up to this wide sit on the small slot picture, wider ones on the big one.
    static constexpr double SmallSlotTitleWidth = 65;
    static constexpr const char* HopAnimationKey = "animationLayer";

    using RearrangeBlock = std::function<void(int64_t oldIndex, int64_t newIndex, bool reload)>;

    SubBox() = default;

    // Builds the tile for the footprint (the list's own record) and sizes it.
    void setFpModel(std::shared_ptr<FootprintsModel> fpModel);
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setBoxState(int64_t state);
    int64_t boxState() const { return m_boxState; }
    bool isChecked() const { return m_isChecked; }
    void setRearrangeBlock(RearrangeBlock block) { m_rearrangeBlock = std::move(block); }

    void touchesEnded(const kit::ui::Touches& touches) override;
    // Pins or unpins the footprint in the footprint list, then asks the grid to move the tile.
    void setAction();
    static void removeImageView(kit::ui::View& view);

    const std::shared_ptr<kit::ui::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::View>& titleView() const { return m_titleView; }
    const std::shared_ptr<kit::ui::ImageView>& headImgView() const { return m_headImgView; }
    const std::shared_ptr<kit::ui::Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<kit::ui::ImageView>& slotImgView() const { return m_slotImgView; }
    const std::shared_ptr<kit::ui::Label>& lbNum() const { return m_lbNum; }
    const std::shared_ptr<kit::ui::ImageView>& markImgView() const { return m_markImgView; }

private:
    // The slot picture and what stands on it, by the footprint's kind; returns the slot's width.
    double buildTitle();
    double buildChannelTitle();
    double buildShopTitle();
    double buildTextTitle(const std::string& title);
    std::shared_ptr<kit::ui::ImageView> addSlotPicture(const std::string& name);
    void showCheckMark(const std::string& picture);
    void hop();

    std::shared_ptr<FootprintsModel> m_fpModel;
    int64_t m_boxState = StateNormal;
    bool m_isChecked = false;
    std::shared_ptr<kit::ui::View> m_contentView;
    std::shared_ptr<kit::ui::View> m_titleView;
    std::shared_ptr<kit::ui::ImageView> m_headImgView;
    std::shared_ptr<kit::ui::Label> m_lbTitle;
    std::shared_ptr<kit::ui::ImageView> m_slotImgView;
    std::shared_ptr<kit::ui::Label> m_lbNum;
    std::shared_ptr<kit::ui::ImageView> m_markImgView;
    std::shared_ptr<kit::ImageLoad> m_headLoad;
    RearrangeBlock m_rearrangeBlock;
};
