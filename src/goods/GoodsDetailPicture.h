#pragma once
// The goods picture of the two in-app goods pages (the goods detail, the reminder detail): the big
// picture in its large frame on Wi-Fi or when pictures may load over mobile data, otherwise the
// small one centred in that frame with the offer to load the big one under it. The page says where
// its other views go once the picture is laid out.

#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"

#include <functional>
#include <memory>

class GoodsModel;

class GoodsDetailPicture {
public:
    // The small picture is `smallSide` square; it is centred as if it were 140 points square.
    GoodsDetailPicture(std::shared_ptr<kit::ui::ImageView> imageView, std::shared_ptr<kit::ui::ScrollView> scrollView,
                       double smallSide);
    ~GoodsDetailPicture();
    GoodsDetailPicture(const GoodsDetailPicture&) = delete;
    GoodsDetailPicture& operator=(const GoodsDetailPicture&) = delete;

    // Where the big picture goes in a view `width` wide, from the picture's own size.
    static kit::ui::Rect largeFrameFor(const GoodsModel& goods, double width);

    // Loads the goods' picture for the network in a view `width` wide; `laidOut` runs each time
    // the picture has been laid out (also when no picture arrived), `enlargeTapped` on a tap of
    // the small picture.
    void load(const GoodsModel& goods, double width, std::function<void()> laidOut,
              std::function<void()> enlargeTapped);
    // The small picture grows to the large frame and the big one loads over it; false in
    // big-picture mode, where there is nothing to enlarge.
    bool enlarge(const GoodsModel& goods);

    bool enlarged() const { return m_state->enlarged; }
    const kit::ui::Rect& largeFrame() const { return m_state->largeFrame; }
    const std::shared_ptr<kit::ui::Button>& btnEnlarge() const { return m_state->btnEnlarge; }

private:
    struct State {
        std::shared_ptr<kit::ui::ImageView> imageView;
        std::shared_ptr<kit::ui::ScrollView> scrollView;
        double smallSide = 0;
        double width = 0;
        bool enlarged = false;
        kit::ui::Rect largeFrame;
        std::shared_ptr<kit::ui::Button> btnEnlarge;
        std::shared_ptr<kit::ui::TapGestureRecognizer> enlargeTap;
        std::shared_ptr<kit::ImageLoad> load;
        std::function<void()> laidOut;
        std::function<void()> enlargeTapped;
    };
    static void layOut(const std::shared_ptr<State>& shown, const GoodsModel& goods);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
