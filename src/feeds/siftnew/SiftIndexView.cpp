#include "SiftIndexView.h"

#include "SiftParts.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cmath>

using namespace kit::ui;

namespace {

constexpr const char* StopTitles[SiftIndexView::StopCount] = {"搜索", "足迹", "商城", "分类"};
constexpr double TrackInset = 42;
constexpr double StopSize = 40;
constexpr double MarkerMoveSeconds = 0.2;

} // namespace

std::shared_ptr<SiftIndexView> SiftIndexView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<SiftIndexView>(frame);
    view->build();
    return view;
}

void SiftIndexView::build() {
    double w = bounds().width();
    double h = bounds().height();
    setBackgroundColor(Color::white());
    // The stop names' 40-pt boxes hang up to 10 pt below the bar, past the window's bottom; their
    // words lie inside the bar, and nothing of the bar shows beyond it.
    setClipsToBounds(true);
    addSubview(sift_parts::line({0, 0, w, 0.5}));
    auto track = std::make_shared<ImageView>(Rect{TrackInset, h / 2 - 5, w - 2 * TrackInset, 5.5});
    track->setImage(bundlePicture("sift_index_bg.png"));
    addSubview(track);

    std::weak_ptr<SiftIndexView> weak = weakSelf<SiftIndexView>();
    for (int i = 0; i < StopCount; ++i) {
        auto button = Button::make(ButtonType::Custom, {0, 0, StopSize, StopSize});
        button->setImage(bundlePicture("sift_index_other.png"));
        button->setTag(i);
        button->setCenter({TrackInset + (w - 2 * TrackInset) / 3 * i, h / 2 - 2});
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& control) {
            if (auto view = weak.lock()) {
                view->selectSiftIndex(static_cast<Button&>(control));
            }
        });
        addSubview(button);
        m_buttons.push_back(button);
        m_xArray.push_back(button->center().x);

        auto label = std::make_shared<Label>(Rect{0, 0, StopSize, StopSize});
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(TextAlignment::Center);
        label->setText(StopTitles[i]);
        addSubview(label);
        m_lbArray.push_back(label);
    }
    styleLabels(0);

    ImagePtr marker = bundlePicture("sift_index_current.png");
    Size size = marker ? marker->size() : Size{};
    m_indexImage = std::make_shared<ImageView>(Rect{0, 0, size.width, size.height});
    m_indexImage->setImage(marker);
    m_indexImage->setUserInteractionEnabled(false);
    m_indexImage->setCenter({TrackInset, h / 2 - 2});
    addSubview(m_indexImage);
}

void SiftIndexView::styleLabels(int64_t current) {
    m_current = current;
    for (int i = 0; i < StopCount; ++i) {
        const auto& label = m_lbArray[size_t(i)];
        Point buttonCenter = m_buttons[size_t(i)]->center();
        bool isCurrent = i == current;
        label->setCenter({buttonCenter.x, buttonCenter.y + (isCurrent ? 22 : 18)});
        label->setTextColor(isCurrent ? Color::fromRGB(228, 44, 49) : Color::fromRGB(126, 126, 126));
        label->setFont(Font::system(isCurrent ? 14 : 12));
    }
}

void SiftIndexView::moveTo(int64_t index) {
    std::weak_ptr<SiftIndexView> weak = weakSelf<SiftIndexView>();
    View::animate(MarkerMoveSeconds, [weak, index] {
        auto view = weak.lock();
        if (!view) {
            return;
        }
        Point center = view->m_indexImage->center();
        view->m_indexImage->setCenter({view->m_xArray[size_t(index)], center.y});
        view->styleLabels(index);
    });
}

void SiftIndexView::selectSiftIndex(Button& button) {
    int64_t index = button.tag();
    if (index >= 0 && index < StopCount && m_indexImage->center().x != button.center().x) {
        // The marker takes the button's centre, y included.
        std::weak_ptr<SiftIndexView> weak = weakSelf<SiftIndexView>();
        Point target = button.center();
        View::animate(MarkerMoveSeconds, [weak, target, index] {
            if (auto view = weak.lock()) {
                view->m_indexImage->setCenter(target);
                view->styleLabels(index);
            }
        });
    }
    if (m_indexBlock) {
        m_indexBlock(index);
    }
}

void SiftIndexView::setIndex(int64_t index) {
    if (index < 0 || index >= StopCount) {
        return;
    }
    moveTo(index);
}
