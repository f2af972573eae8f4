#pragma once
// The price curve of a watched goods item, drawn from its owner's points with the last point
// today: four grid lines with their prices, a day line per point, the segments between days (grey
// where the earlier day was filled in), a marker per priced day, today's price tag, and the day
// labels under every second day. It also places a description view for a touched day.

#include "STCurveViewDataSource.h"

#include "kit/ui/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class STCurveView : public kit::ui::View {
public:
    // The width of the price labels left of the grid (the grid ends as far from the right edge).
    static constexpr double PriceBoxWidth = 45;
    // The grid's top and bottom lines lie this far inside the view.
    static constexpr double GridInset = 15;
    static constexpr const char* TodayImage = "stare_today_price.png";
    static constexpr const char* TodayText = "今天";

    static kit::ui::Color curveColour();
    static kit::ui::Color gridColour();
    static kit::ui::Color gridTextColour();
    static kit::ui::Color greyColour();

    static std::shared_ptr<STCurveView> initWithFrame(const kit::ui::Rect& frame);
    explicit STCurveView(const kit::ui::Rect& frame);
    std::string className() const override { return "STCurveView"; }

    void setDataSource(std::weak_ptr<STCurveViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    void setDelegate(std::weak_ptr<STCurveViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void reloadData() { setNeedsDisplay(); }

    void setRectangleLineColor(const kit::ui::Color& color) { m_rectangleLineColor = color; }
    void setRectanglelineWidth(double width) { m_rectanglelineWidth = width; }
    void setLineColor(const kit::ui::Color& color) { m_lineColor = color; }
    void setLineWidth(double width) { m_lineWidth = width; }
    void setHideDescriptionViewWhenTouchesEnd(bool hide) { m_hideDescriptionViewWhenTouchesEnd = hide; }

    void draw(kit::ui::Canvas& canvas, const kit::ui::Rect& rect) override;

    // Describes the day nearest `location` (in the view): the owner's description view beside
    // the day's point and the slide line through it. Nothing calls it from touches.
    void descriptionViewPointWithTouches(kit::ui::Point location);
    // Where a value of the day `index` lies for the description.
    kit::ui::Point valuePoint(double value, int64_t index) const;

    // The last drawing: its points, the grid's range and the texts it wrote beside the grid lines
    // (bottom line first) and under the days (today first).
    const std::vector<StarePoint>& valueItemArray() const { return m_valueItemArray; }
    double maxVerticalValue() const { return m_maxVerticalValue; }
    double minVerticalValue() const { return m_minVerticalValue; }
    double horizontalItemWidth() const { return m_horizontalItemWidth; }
    const std::vector<std::string>& gridTexts() const { return m_gridTexts; }
    const std::vector<std::string>& dayTexts() const { return m_dayTexts; }
    const std::shared_ptr<kit::ui::Label>& todayPriceLabel() const { return m_todayPriceLabel; }
    const std::shared_ptr<kit::ui::View>& descriptionView() const { return m_descriptionView; }
    const std::shared_ptr<kit::ui::View>& slideLineView() const { return m_slideLineView; }

private:
    void build();
    void prepareDrawing(double width, double height);
    void drawRectangleAndVerticalText(kit::ui::Canvas& canvas, const kit::ui::Rect& rect);
    void drawValueLine(kit::ui::Canvas& canvas, const kit::ui::Rect& rect);
    void drawTodayPrice(kit::ui::Canvas& canvas, kit::ui::Point point, double value);
    void drawDayLabels(kit::ui::Canvas& canvas, const kit::ui::Rect& rect);
    kit::ui::Point pointOfDay(const kit::ui::Rect& rect, int64_t daysBefore, double value) const;

    std::weak_ptr<STCurveViewDataSource> m_dataSource;
    std::weak_ptr<STCurveViewDelegate> m_delegate;
    std::vector<StarePoint> m_valueItemArray;
    kit::ui::Color m_rectangleLineColor = kit::ui::Color::black();
    double m_rectanglelineWidth = 0.5;
    kit::ui::Color m_lineColor = kit::ui::Color::black();
    double m_lineWidth = 1;
    bool m_hideDescriptionViewWhenTouchesEnd = false;

    double m_maxVerticalValue = 0;
    double m_minVerticalValue = 0;
    double m_horizontalItemWidth = 0;
    double m_verticalItemHeight = 0;
    double m_gapVerticalHeight = 0;
    kit::ui::Size m_verticalTextSize;
    std::vector<std::string> m_gridTexts;
    std::vector<std::string> m_dayTexts;
    std::shared_ptr<kit::ui::Label> m_todayPriceLabel;
    std::shared_ptr<kit::ui::View> m_descriptionView;
    std::shared_ptr<kit::ui::View> m_slideLineView;
};
