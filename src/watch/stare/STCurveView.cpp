/*
 * Draws a price curve from the points its data source supplies and places a description beside a
 * chosen day. Each draw() starts afresh: prepareDrawing() collects the points and works out the
 * scales, the grid step sets the vertical extent, and the curve step places its points with both,
 * so the three must run in that order. The results stay in members, where
 * descriptionViewPointWithTouches() uses them to turn a location into a day. Today's price, the
 * description and the slide line are subviews rather than canvas drawing, so they have to be
 * hidden or removed explicitly.
 */
#include "STCurveView.h"

#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/TextLayout.h"

#include <cmath>
#include <cstdio>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Point;
using kit::ui::Rect;

namespace {

// Four lines enclose three gaps, hence the divisions by GridLines - 1.
constexpr int GridLines = 4;
// A grid step this large gets whole-number labels.
constexpr double WholeLabelStep = 4;
// The gap between the price labels and the grid's left end.
constexpr double GridLeftGap = 5;

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

kit::ui::TextStyle textStyle(const Font& font, const Color& colour, kit::ui::TextAlignment alignment) {
    kit::ui::TextStyle style;
    style.font = font;
    style.color = colour;
    style.alignment = alignment;
    return style;
}

} // namespace

Color STCurveView::curveColour() {
    return {198 / 255.0, 139 / 255.0, 104 / 255.0, 1};
}

// Lighter than the curve: the components are taken over 225.
Color STCurveView::gridColour() {
    return {198 / 225.0, 139 / 225.0, 104 / 225.0, 1};
}

Color STCurveView::gridTextColour() {
    return {149 / 225.0, 87 / 225.0, 57 / 225.0, 1};
}

Color STCurveView::greyColour() {
    return Color::fromRGB(178, 178, 178);
}

STCurveView::STCurveView(const Rect& frame) : View(frame) {}

std::shared_ptr<STCurveView> STCurveView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<STCurveView>(frame);
    view->build();
    return view;
}

void STCurveView::build() {
    m_todayPriceLabel = std::make_shared<kit::ui::Label>(Rect{});
    m_todayPriceLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_todayPriceLabel->setAdjustsFontSizeToFitWidth(true);
    m_todayPriceLabel->setFont(Font::system(12));
    m_todayPriceLabel->setTextColor(curveColour());
    m_todayPriceLabel->setBackgroundColor(Color::clear());
    // Stays hidden until drawTodayPrice() has a price to show.
    m_todayPriceLabel->setHidden(true);
    addSubview(m_todayPriceLabel);
}

void STCurveView::draw(kit::ui::Canvas& canvas, const Rect&) {
    // The whole view is laid out from its bounds, whatever part was asked to be redrawn.
    Rect rect = bounds();
    prepareDrawing(rect.width(), rect.height());
    drawRectangleAndVerticalText(canvas, rect);
    drawValueLine(canvas, rect);
    if (Utils::getNightModeStatus()) {
        setAlpha(0.7);
    }
}

// Rebuilds the points and scales from the data source. A source that is gone or has no points
// leaves the range at 0 to 0 and both item sizes at 0.
void STCurveView::prepareDrawing(double width, double height) {
    m_valueItemArray.clear();
    m_horizontalItemWidth = 0;
    m_verticalItemHeight = 0;
    m_maxVerticalValue = 0;
    m_minVerticalValue = 0;
    // The description and the slide line were placed for the previous points. The description is
    // dropped, while the slide line is just hidden and used again.
    if (m_descriptionView) {
        m_descriptionView->removeFromSuperview();
        m_descriptionView = nullptr;
    }
    if (m_slideLineView) {
        m_slideLineView->setHidden(true);
    }
    std::vector<StarePoint> points;
    double maximum = 0;
    double minimum = 0;
    if (auto source = m_dataSource.lock()) {
        int64_t count = source->numberOfValueItemCountInCurveView(*this);
        for (int64_t i = 0; i < count; ++i) {
            std::optional<StarePoint> point = source->curveViewValueAtIndex(*this, i);
            // A day without a point takes no room on the axis; the remaining points close up.
            if (!point) {
                continue;
            }
            points.push_back(*point);
            double v = point->pointValue;
            if (v >= maximum) {
                maximum = v;
            }
            // A minimum of 0 counts as not yet set.
            if (minimum == 0 || v <= minimum) {
                minimum = v;
            }
        }
    }
    // A tenth of the spread is added at both ends, or a tenth of the price when all are equal.
    // Prices from 10 to 20 give a range of 9 to 21; a flat 50 gives 45 to 55.
    double margin = maximum - minimum > 0 ? 0.1 * (maximum - minimum) : 0.1 * maximum;
    // The cast to float drops the rounding noise of the double arithmetic, so a sum a hair above
    // 21 does not round up to 22.
    m_maxVerticalValue = std::ceil(static_cast<float>(maximum + margin));
    m_minVerticalValue = std::floor(static_cast<float>(minimum - margin));
    // Prices from 1 to 100 would start the range at -9, so it is held at 0.
    if (m_minVerticalValue <= 0) {
        m_minVerticalValue = 0;
    }
    m_verticalTextSize = {PriceBoxWidth,
                          kit::ui::TextLayout::measureLine(twoDecimals(m_maxVerticalValue), Font::system(14)).height};
    m_valueItemArray = std::move(points);
    // The points span the grid from end to end, with one gap fewer than points: 11 points in a
    // view 300 wide lie (300 - 90 - 5) / 10 = 20.5 apart. A single point keeps a width of 0, which
    // avoids dividing by zero.
    if (m_valueItemArray.size() > 1) {
        m_horizontalItemWidth = (width - 2 * PriceBoxWidth - GridLeftGap) / double(m_valueItemArray.size() - 1);
    }
    if (m_maxVerticalValue > 0) {
        m_verticalItemHeight = (height - 2 * m_verticalTextSize.height) / m_maxVerticalValue;
    }
}

void STCurveView::drawRectangleAndVerticalText(kit::ui::Canvas& canvas, const Rect& rect) {
    double w = rect.width();
    double h = rect.height();
    canvas.setFillColor(m_rectangleLineColor);
    canvas.setLineWidth(m_rectanglelineWidth);
    // pointOfDay() reads this height as well, so the grid is drawn before the curve. A view 100
    // high gives 70, with the lines at 85, 61.67, 38.33 and 15.
    m_gapVerticalHeight = h - 2 * GridInset;
    double step = (m_maxVerticalValue - m_minVerticalValue) / (GridLines - 1);
    m_gridTexts.clear();
    for (int f = 0; f < GridLines; ++f) {
        double y = h - GridInset - f * m_gapVerticalHeight / (GridLines - 1);
        canvas.setStrokeColor(gridColour());
        canvas.setLineWidth(0.5);
        canvas.strokeLine({PriceBoxWidth + GridLeftGap, y}, {w - PriceBoxWidth, y});
        double value = m_minVerticalValue + f * step;
        // A range of 9 to 21 has a step of 4 and is labelled 9, 13, 17, 21. A range of 45 to 55
        // has a step of 3.33 and needs the decimals: 45.00, 48.33, 51.67, 55.00.
        std::string text =
            step >= WholeLabelStep ? std::to_string(std::lroundf(static_cast<float>(value))) : twoDecimals(value);
        canvas.drawText(text, {0, y - m_verticalTextSize.height / 2, PriceBoxWidth, m_verticalTextSize.height},
                        textStyle(Font::system(13), gridTextColour(), kit::ui::TextAlignment::Right));
        m_gridTexts.push_back(std::move(text));
    }
}

// Days count back from the grid's right end, and the value's share of the range sets the height.
// In a view 100 high with a range of 9 to 21, a value of 15 has a share of 0.5 and lies at y = 50.
// An empty range puts the point on the bottom line.
Point STCurveView::pointOfDay(const Rect& rect, int64_t daysBefore, double value) const {
    double range = m_maxVerticalValue - m_minVerticalValue;
    double share = range > 0 ? (value - m_minVerticalValue) / range : 0;
    return {rect.width() - PriceBoxWidth - double(daysBefore) * m_horizontalItemWidth,
            m_gapVerticalHeight * (1 - share) + GridInset};
}

void STCurveView::drawValueLine(kit::ui::Canvas& canvas, const Rect& rect) {
    m_dayTexts.clear();
    auto count = int64_t(m_valueItemArray.size());
    if (m_dataSource.expired() || count < 1) {
        m_todayPriceLabel->setHidden(true);
        return;
    }
    canvas.setAntialias(true);
    // Goes from today back to the earliest day. A day's marker is painted after the segments on
    // both its sides, so it stays on top of them.
    for (int64_t i = count - 1; i >= 0; --i) {
        int64_t daysBefore = count - 1 - i;
        const StarePoint& point = m_valueItemArray[size_t(i)];
        Point at = pointOfDay(rect, daysBefore, point.pointValue);
        // The segment takes its colour from the earlier day. If that day has no price, the segment
        // leading to it is left out.
        if (i > 0 && m_valueItemArray[size_t(i - 1)].pointValue > 0) {
            const StarePoint& earlier = m_valueItemArray[size_t(i - 1)];
            canvas.setStrokeColor(earlier.isEffective ? curveColour() : greyColour());
            canvas.setLineWidth(2);
            canvas.strokeLine(at, pointOfDay(rect, daysBefore + 1, earlier.pointValue));
        }
        // Comes before the price test below, so an unpriced day still gets its vertical line.
        if (at.x > 0) {
            canvas.setStrokeColor(gridColour());
            canvas.setLineWidth(0.5);
            canvas.strokeLine({at.x, GridInset}, {at.x, rect.height() - GridInset});
        }
        if (point.pointValue <= 0) {
            continue;
        }
        if (daysBefore == 0) {
            drawTodayPrice(canvas, at, point.pointValue);
        } else {
            Rect marker{at.x - 2.5, at.y - 2.5, 5, 5};
            canvas.setFillColor(Color::white());
            canvas.fillEllipse(marker);
            canvas.setStrokeColor(Color::white());
            canvas.setLineWidth(1);
            canvas.strokeEllipse(marker);
        }
    }
    // drawTodayPrice() did not run for an unpriced last day, so the label may still show the price
    // of an earlier drawing.
    if (m_valueItemArray.back().pointValue <= 0) {
        m_todayPriceLabel->setHidden(true);
    }
    drawDayLabels(canvas, rect);
}

// The tag stands up and to the right of the point, with the label laid over it. For a point at
// (255, 50) and a picture of 40 by 20, the picture starts at (258, 28) and the label at (261, 28),
// sized 35 by 18.
void STCurveView::drawTodayPrice(kit::ui::Canvas& canvas, Point point, double value) {
    kit::ui::ImagePtr tag = bundlePicture(TodayImage);
    kit::ui::Size size = tag ? tag->size() : kit::ui::Size{};
    if (tag) {
        canvas.drawImage(*tag, Point{point.x + 3, point.y - size.height - 2});
    }
    m_todayPriceLabel->setFrame({point.x + 6, point.y - size.height - 2, size.width - 5, size.height - 2});
    m_todayPriceLabel->setText(twoDecimals(value));
    m_todayPriceLabel->setHidden(false);
    Rect marker{point.x - 3, point.y - 3, 6, 6};
    canvas.setFillColor(curveColour());
    canvas.fillEllipse(marker);
    canvas.setStrokeColor(Color::white());
    canvas.setLineWidth(3);
    canvas.strokeEllipse(marker);
}

void STCurveView::drawDayLabels(kit::ui::Canvas& canvas, const Rect& rect) {
    Font font = Font::system(8);
    // j counts days back from today, so the labels are today, 2, 4 and so on, each centred under
    // its day line.
    for (size_t j = 0; j < m_valueItemArray.size(); j += 2) {
        std::string text = j == 0 ? TodayText : std::to_string(j) + "天前";
        kit::ui::Size size = kit::ui::TextLayout::measureLine(text, font);
        double x = rect.width() - double(j) * m_horizontalItemWidth - PriceBoxWidth - size.width / 2;
        canvas.drawText(text, {x, rect.height() - GridInset, size.width + 1, size.height},
                        textStyle(font, gridColour(), kit::ui::TextAlignment::Left));
        m_dayTexts.push_back(std::move(text));
    }
}

// Counts days from the left, unlike pointOfDay(), and starts at the edge of the price labels, so
// callers add the grid's left gap themselves.
Point STCurveView::valuePoint(double value, int64_t index) const {
    return {double(index) * m_horizontalItemWidth + PriceBoxWidth,
            bounds().height() - m_verticalTextSize.height - value * m_verticalItemHeight};
}

void STCurveView::descriptionViewPointWithTouches(Point location) {
    // The item width is 0 before the first drawing and with fewer than two points; there is no day
    // to pick then.
    if (!bounds().contains(location) || m_horizontalItemWidth <= 0) {
        return;
    }
    double offset = location.x - PriceBoxWidth - GridLeftGap;
    // Rounds to the nearest day: with days 20.5 apart, x = 85 gives an offset of 35, hence index 1
    // and a rest of 14.5, which is past the half and moves on to 2. The conversion truncates
    // towards zero, so a location less than one day's width left of the grid still picks the first
    // day.
    auto index = int64_t(offset / m_horizontalItemWidth);
    if (std::fmod(offset, m_horizontalItemWidth) >= m_horizontalItemWidth / 2) {
        ++index;
    }
    if (index < 0 || index >= int64_t(m_valueItemArray.size())) {
        return;
    }
    Point anchor = valuePoint(m_valueItemArray[size_t(index)].pointValue, index);
    auto source = m_dataSource.lock();
    std::shared_ptr<kit::ui::View> description =
        source ? source->curveViewDescriptionViewAtIndex(*this, index) : nullptr;
    // Returns before anything is changed, so a description already on show stays.
    if (!description) {
        return;
    }
    Rect frame = description->frame();
    // The 5 is the grid's left gap, which puts x on the day's own line.
    double x = anchor.x + 5;
    double y = anchor.y;
    // A description that would cross the right or bottom edge is moved back by its own width or
    // height.
    if (x + frame.width() > bounds().width()) {
        x -= frame.width();
    }
    if (y + frame.height() > bounds().height()) {
        y -= frame.height();
    }
    description->setFrame({x, y, frame.width(), frame.height()});
    if (m_descriptionView) {
        m_descriptionView->removeFromSuperview();
    }
    // Made on first use and kept; later calls change its x alone. It is added before the
    // description, which therefore lies over it.
    if (!m_slideLineView) {
        m_slideLineView = std::make_shared<kit::ui::View>(
            Rect{0, m_verticalTextSize.height, 1, bounds().height() - 2 * m_verticalTextSize.height});
        m_slideLineView->setBackgroundColor(Color::fromRGB(255, 0, 0));
        m_slideLineView->setHidden(true);
        addSubview(m_slideLineView);
    }
    Rect line = m_slideLineView->frame();
    m_slideLineView->setFrame({anchor.x + 5, line.y(), line.width(), line.height()});
    m_slideLineView->setHidden(false);
    addSubview(description);
    m_descriptionView = description;
    // Told last, when the new description and the line are in place.
    if (auto delegate = m_delegate.lock()) {
        delegate->curveViewDidMovedToIndex(*this, index);
    }
}
