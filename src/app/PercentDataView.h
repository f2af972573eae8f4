#pragma once
// One share of the goods statistics panel: its name and count, a ring that fills up to the share
// in 99 quick steps, the share's picture inside the ring and the percentage under it.

#include "PercentLayer.h"

#include "kit/base/Timer.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>

class PercentDataView : public kit::ui::View {
public:
    static constexpr int Steps = 100;

    static std::shared_ptr<PercentDataView> initWithFrame(const kit::ui::Rect& frame);
    explicit PercentDataView(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "PercentDataView"; }

    void setHeadTitle(const std::string& headTitle, const kit::ui::Color& fontColor, kit::ui::ImagePtr signalImage,
                      int64_t singleCount, int64_t totalCount);
    void animationPercent();
    static std::string formatNumber(int64_t number);

    const std::string& headTitle() const { return m_headTitle; }
    int64_t singleCount() const { return m_singleCount; }
    int64_t totalCount() const { return m_totalCount; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& percentLabel() const { return m_percentLabel; }
    const std::shared_ptr<PercentLayer>& ring() const { return m_ring; }

private:
    double share() const;
    void buildLabels();

    std::string m_headTitle;
    kit::ui::Color m_fontColor = kit::ui::Color::black();
    kit::ui::ImagePtr m_signalImage;
    int64_t m_singleCount = 0;
    int64_t m_totalCount = 0;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_percentLabel;
    std::shared_ptr<PercentLayer> m_ring;
    std::shared_ptr<kit::ui::View> m_signalView;
    int m_max = 1;
    kit::Timer m_timer;
};
