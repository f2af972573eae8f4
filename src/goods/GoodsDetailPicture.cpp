#include "GoodsDetailPicture.h"

#include "GoodsCell.h"
#include "GoodsDetailParts.h"

#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/NSString_Hashing.h"
#include "widgets/UIImageView_WebCache.h"

using namespace kit::ui;

namespace {

// The small picture is centred as if it were this size.
constexpr double CentringSide = 140;

// The picture that arrived is also kept in the loader's cache, in memory and on disk, under the
// digest of its address: the goods share sends it from there rather than fetch it again. A page
// opened again finds it kept already, and encodes and writes nothing anew.
void keepForShare(const std::string& url) {
    auto loader = kit::ImageLoader::shared();
    std::string key = MD5Hash(url);
    if (loader->isOnDisk(key)) {
        return;
    }
    if (auto arrived = loader->imageFromMemory(url)) {
        loader->storeImage(std::move(arrived), key, true);
    }
}

} // namespace

GoodsDetailPicture::GoodsDetailPicture(std::shared_ptr<ImageView> imageView, std::shared_ptr<ScrollView> scrollView,
                                       double smallSide) {
    m_state->imageView = std::move(imageView);
    m_state->scrollView = std::move(scrollView);
    m_state->smallSide = smallSide;
}

GoodsDetailPicture::~GoodsDetailPicture() {
    if (m_state->load) {
        m_state->load->cancel();
    }
}

Rect GoodsDetailPicture::largeFrameFor(const GoodsModel& goods, double a) {
    auto w = double(goods.goods_image_width);
    auto h = double(goods.goods_image_height);
    Rect frame;
    if (w > h) {
        frame = a < w ? Rect{0, 0, a, a / w * h + 20} : Rect{(a - w) / 2, 0, w, h + 20};
    } else if (w < h) {
        frame = a < h ? Rect{0, 0, a, a} : Rect{(a - w) / 2, 0, w, h};
    } else {
        frame = a < w ? Rect{0, 0, a, a} : Rect{(a - w) / 2, 10, w, w};
    }
    return frame.height() == 0 ? Rect{0, 0, a, a} : frame;
}

void GoodsDetailPicture::load(const GoodsModel& goods, double width, std::function<void()> laidOut,
                              std::function<void()> enlargeTapped) {
    State& state = *m_state;
    state.width = width;
    state.laidOut = std::move(laidOut);
    state.enlargeTapped = std::move(enlargeTapped);
    state.enlarged = GoodsCell::usesBigPicture();
    if (state.load) {
        state.load->cancel();
    }
    // The picture is read at the size of its view, so the view takes its place before the load
    // starts (the frames come from the goods' picture sizes); the layout runs again on arrival.
    layOut(m_state, goods);
    std::weak_ptr<State> weak = m_state;
    std::string url = state.enlarged ? goods.goods_image : goods.goods_min_image;
    // The goods item is copied: the page may replace its own before the picture arrives.
    state.load = UIImageView_WebCache::setImageWithURL(state.imageView, url, bundlePicture("goods_cell_place.png"),
                                                       [weak, goods, url](bool loaded) {
                                                           if (loaded) {
                                                               keepForShare(url);
                                                           }
                                                           if (auto shown = weak.lock()) {
                                                               layOut(shown, goods);
                                                           }
                                                       });
}

void GoodsDetailPicture::layOut(const std::shared_ptr<State>& shown, const GoodsModel& goods) {
    State& state = *shown;
    state.largeFrame = largeFrameFor(goods, state.width);
    const Rect& large = state.largeFrame;
    if (state.enlarged) {
        state.imageView->setFrame(large);
    } else {
        double x = large.x() + (large.width() - CentringSide) / 2;
        double y = large.y() + (large.height() - CentringSide) / 2;
        state.imageView->setFrame({x, y, state.smallSide, state.smallSide});
        if (!state.btnEnlarge) {
            state.btnEnlarge = GoodsDetailParts::enlargeButton();
            state.scrollView->addSubview(state.btnEnlarge);
            std::weak_ptr<State> weak = shown;
            state.enlargeTap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
                if (auto tapped = weak.lock(); tapped && tapped->enlargeTapped) {
                    tapped->enlargeTapped();
                }
            });
            state.imageView->addGestureRecognizer(state.enlargeTap);
        }
        state.btnEnlarge->setFrame({x, y + state.smallSide + 5, state.smallSide, 20});
    }
    if (state.laidOut) {
        state.laidOut();
    }
}

bool GoodsDetailPicture::enlarge(const GoodsModel& goods) {
    State& state = *m_state;
    if (state.enlarged) {
        return false;
    }
    if (state.btnEnlarge) {
        state.btnEnlarge->setHidden(true);
    }
    state.imageView->setFrame(state.largeFrame);
    if (state.load) {
        state.load->cancel();
    }
    state.load = UIImageView_WebCache::setImageWithURL(state.imageView, goods.goods_image, state.imageView->image(),
                                                       [url = goods.goods_image](bool loaded) {
                                                           if (loaded) {
                                                               keepForShare(url);
                                                           }
                                                       });
    return true;
}
