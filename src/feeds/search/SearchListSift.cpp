// The search results' filter panel: it slides in from the right over a dark cover, shows the
// current sale status, sex and mall, and a choice starts the search again with them.

#include "SearchListViewController.h"

#include "ListStyleSet.h"
#include "feeds/sift/SiftRightView.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/GestureRecognizer.h"

using namespace kit::ui;

namespace {

constexpr double SlideSeconds = 0.3;

} // namespace

void SearchListViewController::buildSiftPanel() {
    Rect bounds = view()->bounds();
    m_coverView = std::make_shared<View>(bounds);
    m_coverView->setBackgroundColor(Color::black().withAlpha(0.8));
    m_coverView->setAlpha(0);
    std::weak_ptr<SearchListViewController> weak = weakSelf<SearchListViewController>();
    m_coverView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->hideSiftRightView();
        }
    }));
    view()->addSubview(m_coverView);
    m_siftRightView = SiftRightView::initWithFrame({bounds.width(), 0, SiftRightView::Width, bounds.height()});
    m_siftRightView->setDelegate(std::weak_ptr<SiftRightViewDelegate>(sharedSelf<SearchListViewController>()));
    view()->addSubview(m_siftRightView);
}

void SearchListViewController::navRightButtonAction() {
    if (!m_siftRightView) {
        buildSiftPanel();
    }
    view()->bringSubviewToFront(m_coverView);
    view()->bringSubviewToFront(m_siftRightView);
    m_coverView->setHidden(false);
    m_siftRightView->setHidden(false);
    m_siftRightView->setSiftState(m_isYugao, m_sex, m_shop, FeedCustomData{});
    auto cover = m_coverView;
    auto panel = m_siftRightView;
    double width = view()->bounds().width();
    View::animate(SlideSeconds, [cover, panel, width] {
        cover->setAlpha(1);
        Rect frame = panel->frame();
        frame.origin.x = width - frame.width();
        panel->setFrame(frame);
    });
}

void SearchListViewController::hideSiftRightView() {
    if (!m_siftRightView) {
        return;
    }
    auto cover = m_coverView;
    auto panel = m_siftRightView;
    double width = view()->bounds().width();
    View::animate(
        SlideSeconds,
        [cover, panel, width] {
            cover->setAlpha(0);
            Rect frame = panel->frame();
            frame.origin.x = width;
            panel->setFrame(frame);
        },
        [cover, panel](bool) {
            cover->setHidden(true);
            panel->setHidden(true);
        });
}

void SearchListViewController::cancelSift() {
    hideSiftRightView();
}

void SearchListViewController::siftState(int64_t isYugao, int64_t sex, const std::string& shop, const FeedCustomData&) {
    m_isYugao = isYugao;
    m_sex = sex;
    m_shop = shop;
    updateRightButtonLook();
    // Advance notices show in the small style with their reminder strips.
    m_cellStyle = m_isYugao != 0 ? ListStyleSet::Small : ListStyleSet::currentStyle();
    m_collectionView->setCollectionViewLayout(ListStyleSet::layoutWithCellStyle(m_cellStyle), false);
    hideSiftRightView();
    restart();
}

void SearchListViewController::updateRightButtonLook() {
    bool plain = m_sex <= 0 && m_shop.find(',') != std::string::npos && m_isYugao != 1;
    if (plain) {
        m_rightBtn->setImage(nullptr, ControlState::Normal);
        m_rightBtn->setTitleEdgeInsets({});
        m_rightBtn->setImageEdgeInsets({});
    } else {
        m_rightBtn->setImage(bundlePicture("sift_right_sel.png"), ControlState::Normal);
        m_rightBtn->setTitleEdgeInsets({0, 0, 0, 20});
        m_rightBtn->setImageEdgeInsets({0, 55, 0, 0});
    }
}
