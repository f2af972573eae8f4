/*
 * Lays out one reading and animates its ring. setHeadTitle is the entry: it stores the counts,
 * builds the labels on its first call, puts in a fresh ring and picture, then starts a repeating
 * timer. Each tick runs animationPercent, which draws a growing part of share() until m_max
 * reaches Steps and the timer stops.
 */
#include "PercentDataView.h"

#include "StatisGoodsCountView.h"

#include "kit/base/AppContext.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

std::shared_ptr<PercentDataView> PercentDataView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<PercentDataView>(frame);
    view->setBackgroundColor(Color::clear());
    return view;
}

std::string PercentDataView::formatNumber(int64_t number) {
    return StatisGoodsCountView::formatNumber(number);
}

double PercentDataView::share() const {
    // A total of 0 gives 0 instead of a division by zero; 1 of 4 gives 0.25.
    return m_totalCount == 0 ? 0 : static_cast<double>(m_singleCount) / static_cast<double>(m_totalCount);
}

void PercentDataView::setHeadTitle(const std::string& headTitle, const Color& fontColor, kit::ui::ImagePtr signalImage,
                                   int64_t singleCount, int64_t totalCount) {
    m_headTitle = headTitle;
    m_fontColor = fontColor;
    m_signalImage = std::move(signalImage);
    m_singleCount = singleCount;
    m_totalCount = totalCount;
    // Sizes are drawn for a screen 320 points wide, so at 375 the ring's 98 becomes about 114.8.
    double s = kit::ui::Screen::current().bounds().size.width / 320;
    double width = bounds().size.width;
    buildLabels();
    m_titleLabel->setText(headTitle + "\n" + formatNumber(singleCount) + "件");

    // A new reading replaces the ring and picture of the one before.
    for (const auto& old : {std::static_pointer_cast<kit::ui::View>(m_ring), m_signalView}) {
        if (old) {
            old->removeFromSuperview();
        }
    }
    m_ring = std::make_shared<PercentLayer>(Rect{0, m_titleLabel->frame().maxY() + 10, 98 * s, 100 * s});
    addSubview(m_ring);
    m_signalView = std::make_shared<kit::ui::ImageView>(m_signalImage);
    m_signalView->setCenter({width / 2, m_ring->frame().minY() + 30});
    addSubview(m_signalView);

    m_percentLabel->setFrame({0, m_ring->frame().minY() + 49 * s - 5, width, 30});
    // The cast cuts the fraction off: 2 of 3 shows 66%, not 67%.
    std::string figure = std::to_string(static_cast<int64_t>(share() * 100)) + "%";
    kit::ui::AttributedString text("占" + figure);
    // The range starts at 1, so the leading "占" keeps the label's own smaller font.
    text.setFont(Font::named("Arial-ItalicMT", 21), 1, text.length() - 1);
    m_percentLabel->setAttributedText(std::move(text));
    // The ring and picture were added after the label and would otherwise cover it.
    bringSubviewToFront(m_percentLabel);

    m_max = 1;
    std::weak_ptr<PercentDataView> weak = std::static_pointer_cast<PercentDataView>(shared_from_this());
    // The view owns the timer, so the callback holds it weakly; a strong pointer would keep both
    // alive.
    m_timer.start(kit::AppContext::current().loop(), 0.001, true, [weak] {
        if (auto view = weak.lock()) {
            view->animationPercent();
        }
    });
}

void PercentDataView::buildLabels() {
    // The labels outlive a reading; later calls only change their text and place.
    if (m_titleLabel) {
        return;
    }
    double width = bounds().size.width;
    // Two lines of 12 pt need a little more than the 30 pt the phone gave them.
    m_titleLabel = std::make_shared<kit::ui::Label>(Rect{0, 0, width, 36});
    m_titleLabel->setFont(Font::system(12));
    m_titleLabel->setTextColor(Color::fromRGB(48, 23, 0));
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    addSubview(m_titleLabel);
    m_percentLabel = std::make_shared<kit::ui::Label>(Rect{0, 0, width, 30});
    m_percentLabel->setFont(Font::named("Arial-ItalicMT", 10));
    m_percentLabel->setTextColor(Color::fromRGB(56, 39, 14));
    m_percentLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    addSubview(m_percentLabel);
}

void PercentDataView::animationPercent() {
    if (!m_ring) {
        return;
    }
    // With a share of 0.4, step 50 draws 0.2.
    m_ring->setPercent(m_max * share() / 100, m_fontColor);
    ++m_max;
    if (m_max >= Steps) {
        m_timer.invalidate();
        // The last tick sets the exact share, as the steps themselves end at 99 hundredths.
        m_ring->setPercent(share(), m_fontColor);
    }
}
