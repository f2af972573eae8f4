#pragma once
// One channel tile of the channel editor (TagEditView). A tile handles its own touches: a tap
// chooses, adds or removes its channel, a long press starts edit mode, a drag in edit mode moves it
// within its group or across to the other. The two groups (my channels, the home page's tabs, and
// the channels left out) are arrays of tiles that the editor owns and every tile changes in place;
// the tile re-lays both grids with short animations. The grid's geometry lives here too.

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TagModel;

class TagTouchView : public kit::ui::View {
public:
    using Tiles = std::vector<std::shared_ptr<TagTouchView>>;
    using SelectBlock = std::function<void(TagTouchView& tile, bool marked)>;

    static constexpr double AnimationSeconds = 0.3;
    static constexpr double LongPressSeconds = 1.0;
    static constexpr const char* EditPicture = "tag_touch_edit.png";
    static constexpr const char* NormalPicture = "tag_touch_normal.png";
    // Posted when the tab selected before editing leaves my channels.
    static constexpr const char* SelectedRemovedNotification = "abcdefg";

    // The grid of four columns, measured from the application frame's width at the moment of use.
    struct Grid {
        double w; // tile width
        double h; // tile height
        double P; // column pitch
        double Q; // row pitch
        static Grid current();
        static size_t rows(size_t tiles) { return (tiles + 3) / 4; }
        // Place k of my channels, and of the more channels below S rows.
        kit::ui::Rect mine(size_t k) const;
        kit::ui::Rect more(size_t k, size_t S) const;
        double moreTop(size_t S) const { return double(S) * Q + 15; }
        double captionY(size_t S) const { return double(S - 1) * Q + 20; }
        double contentHeight(size_t S, size_t moreTiles) const {
            return double(S + rows(moreTiles) + 1) * (h + 10) + 30;
        }
    };
    // The search, footprints and recommend tiles never edit and never move.
    static bool isFixedTag(int64_t tagId);

    static std::shared_ptr<TagTouchView> initWithFrame(const kit::ui::Rect& frame);
    explicit TagTouchView(const kit::ui::Rect& frame);

    void setTagModel(std::shared_ptr<TagModel> tag);
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    void setMarked(bool marked);
    bool marked() const { return m_marked; }
    // The editor's edit mode; a fixed tile keeps isEdit NO and only stops answering taps.
    void setIsEdit(bool isEdit);
    bool isEdit() const { return m_isEdit; }
    bool isFixed() const;

    // The editor's shared state the tile works on.
    void setViewArr11(const std::shared_ptr<Tiles>& mine) { m_viewArr11 = mine; }
    void setViewArr22(const std::shared_ptr<Tiles>& more) { m_viewArr22 = more; }
    void setArray(const std::shared_ptr<Tiles>& group) { m_array = group; }
    bool inMyChannels() const;
    void setContentView(const std::shared_ptr<kit::ui::ScrollView>& view) { m_contentView = view; }
    void setMoreTagsLabel(const std::shared_ptr<kit::ui::Label>& caption) { m_moreTagsLabel = caption; }
    void setStarToEdit(std::function<void()> block) { m_starToEdit = std::move(block); }
    void setSelectTagTouchViewBlock(SelectBlock block) { m_selectTagTouchViewBlock = std::move(block); }

    // S: rows of my channels + 1.
    size_t array2StartY() const;
    const std::shared_ptr<kit::ui::Label>& label() const { return m_label; }
    const std::shared_ptr<kit::ui::ImageView>& bgImg() const { return m_bgImg; }
    const std::shared_ptr<kit::ui::ImageView>& icon() const { return m_icon; }

    void touchesBegan(const kit::ui::Touches& touches) override;
    void touchesMoved(const kit::ui::Touches& touches) override;
    void touchesEnded(const kit::ui::Touches& touches) override;
    void touchesCancelled(const kit::ui::Touches&) override {}
    // A tile being dragged keeps its finger from the editor's swipe and scrolling.
    bool preventsGestureOfAncestor(const kit::ui::GestureRecognizer& recognizer) const override;

private:
    void build();
    void toEdit(kit::ui::GestureRecognizer& recognizer);
    void choose();
    void showBackground();
    // The place of the group under the tile's drag (column + 4 × row).
    size_t positionOver(bool myArea, kit::ui::Point origin, kit::ui::Point centre, const Grid& grid) const;
    void dragTo(kit::ui::Point origin);
    // Re-layouts: every tile and the caption; my channels without this tile; the more channels
    // and the caption; the more channels without this tile and the caption.
    void animationAction();
    void animationAction1a();
    void animationAction2();
    void animationAction2a();
    void animateGroup(const Tiles& tiles, bool mine, bool skipSelf);
    void animateCaption();
    void updateContentSize();

    kit::ui::Point m_point;
    int m_sign = 0;
    std::shared_ptr<kit::ui::LongPressGestureRecognizer> m_longPGR;
    std::shared_ptr<kit::ui::ImageView> m_bgImg;
    std::shared_ptr<kit::ui::ImageView> m_icon;
    bool m_marked = false;
    bool m_isEdit = false;
    bool m_editing = false;
    std::shared_ptr<kit::ui::Label> m_label;
    std::weak_ptr<kit::ui::Label> m_moreTagsLabel;
    std::shared_ptr<TagModel> m_tagModel;
    // The tiles are in these arrays, so they only look at them.
    std::weak_ptr<Tiles> m_array;
    std::weak_ptr<Tiles> m_viewArr11;
    std::weak_ptr<Tiles> m_viewArr22;
    std::weak_ptr<kit::ui::ScrollView> m_contentView;
    std::function<void()> m_starToEdit;
    SelectBlock m_selectTagTouchViewBlock;
};
