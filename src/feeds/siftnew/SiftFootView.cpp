#include "SiftFootView.h"

#include "ShopBox.h"
#include "SiftParts.h"

#include "store/MMDBManager.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace {

constexpr double BoxMargin = 16;
constexpr double BoxGridTop = 15;
constexpr double BoxHeight = 90;
constexpr double RowPitch = 100;
constexpr int Columns = 3;

} // namespace

std::shared_ptr<SiftFootView> SiftFootView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<SiftFootView>(frame);
    view->build();
    return view;
}

void SiftFootView::build() {
    double w = bounds().width();
    setBackgroundColor(Color::fromRGB(242, 242, 242));
    addSubview(sift_parts::line({0, 0, w, 0.5}));

    auto bar = Button::make(ButtonType::Custom, {10, 0.5, 60, 44});
    bar->setImage(bundlePicture("sift_head_shop.png"));
    bar->setTitle("  商城");
    bar->setTitleColor(Color::fromRGB(85, 85, 85));
    bar->titleLabel()->setFont(Font::system(15));
    addSubview(bar);

    addSubview(sift_parts::line({0, 44.5, w, 0.5}));
    m_contentView = std::make_shared<View>(Rect{0, BarHeight, w, 10});
    m_contentView->setBackgroundColor(Color::white());
    addSubview(m_contentView);
    reloadShopBoxs();
}

void SiftFootView::reloadShopBoxs() {
    for (const auto& box : m_shopBoxes) {
        box->removeFromSuperview();
    }
    m_shopBoxes.clear();
    double w = bounds().width();
    double boxWidth = (w - 4 * BoxMargin) / Columns;
    double contentHeight = BoxGridTop;
    int index = 0;
    for (const auto& shop : MMDBManager::sharedManager()->getShopArray()) {
        Rect frame{BoxMargin + (boxWidth + BoxMargin) * (index % Columns), BoxGridTop + RowPitch * (index / Columns),
                   boxWidth, BoxHeight};
        auto box = ShopBox::initWithFrame(frame, shop);
        m_contentView->addSubview(box);
        m_shopBoxes.push_back(box);
        contentHeight = frame.maxY() + BoxGridTop;
        ++index;
    }
    m_contentView->setFrame({0, BarHeight, w, contentHeight});
    setFrame({0, 0, w, contentHeight + BarHeight});
}
