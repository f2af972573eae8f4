#pragma once
// The small action overlay that a goods cell's bottom-right button slides in over the cell's lower
// right corner: watch or unwatch the goods item, "not of interest" and related goods. The cell
// owns it, opens and closes it and runs the watch itself through `likeBlock`.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

class GoodsModel;

class CollectGoodsView : public kit::ui::View {
public:
    static constexpr int64_t WatchTag = 10000;
    static constexpr int64_t DislikeTag = 10001;
    static constexpr int64_t RelatedTag = 10002;
    static constexpr double Width = 115;
    static constexpr double Height = 110;

    // Built with its rows (a view gets its subviews only once it is owned).
    static std::shared_ptr<CollectGoodsView> make(const kit::ui::Rect& frame);
    explicit CollectGoodsView(const kit::ui::Rect& frame) : View(frame) {}

    // Keeps the goods item and shows its watch state.
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // Called with the item's `collection_status` when the watch row is tapped.
    void setLikeBlock(std::function<void(int64_t status)> block) { m_likeBlock = std::move(block); }

    // The watch row: asks for a login first (the overlay stays open when the prompt shows), then
    // closes every open overlay and hands the watch to the cell.
    void collect();
    // Day or night look of the row titles (the cell sets the background picture).
    void setTitleColorForNight(bool night);

    const std::shared_ptr<kit::ui::ImageView>& bg_image() const { return m_bgImage; }
    const std::shared_ptr<kit::ui::ImageView>& likeImage() const { return m_likeImage; }
    const std::shared_ptr<kit::ui::Button>& likeBtn() const { return m_likeBtn; }
    const std::shared_ptr<kit::ui::Button>& dislikeBtn() const { return m_dislikeBtn; }
    const std::shared_ptr<kit::ui::Button>& relevantRec() const { return m_relevantRec; }

private:
    void buildRows();
    std::shared_ptr<kit::ui::Button> makeTitle(const kit::ui::Rect& frame, const std::string& title, int64_t tag);
    std::shared_ptr<kit::ui::ImageView> makeIcon(kit::ui::Point origin, const std::string& picture);
    void showWatchState();

    std::shared_ptr<kit::ui::ImageView> m_bgImage;
    std::shared_ptr<kit::ui::ImageView> m_likeImage;
    std::shared_ptr<kit::ui::Button> m_likeBtn;
    std::shared_ptr<kit::ui::ImageView> m_dislikeImage;
    std::shared_ptr<kit::ui::Button> m_dislikeBtn;
    std::shared_ptr<kit::ui::ImageView> m_relevantImage;
    std::shared_ptr<kit::ui::Button> m_relevantRec;
    std::shared_ptr<GoodsModel> m_goods;
    std::function<void(int64_t)> m_likeBlock;
    bool m_night = false;
};
