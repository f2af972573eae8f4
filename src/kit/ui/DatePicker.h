#pragma once
// A picker of dates and times (seconds since 1970, in the app's time zone) between an optional
// minimum and maximum. Its wheel is a PickerView: date mode turns year, month and day; time mode
// hour and minute; date-and-time mode a day, hour and minute. A turn sends ValueChanged.

#include "kit/ui/Control.h"
#include "kit/ui/Picker.h"

#include <optional>

namespace kit::ui {

enum class DatePickerMode { Time, Date, DateAndTime };

class DatePicker : public Control {
public:
    explicit DatePicker(const Rect& frame = {});
    ~DatePicker() override;

    DatePickerMode mode() const { return m_mode; }
    void setMode(DatePickerMode mode);
    double date() const { return m_date; }
    // Clamped to the minimum and maximum; in code: no event.
    void setDate(double date, bool animated = false);
    std::optional<double> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<double> date);
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int minutes);

    const std::shared_ptr<PickerView>& picker();
    void layoutSubviews() override;

private:
    class Wheel;
    void rebuild();
    void wheelTurned();
    double clamp(double date) const;

    std::shared_ptr<Wheel> m_wheel;
    std::shared_ptr<PickerView> m_picker;
    DatePickerMode m_mode = DatePickerMode::DateAndTime;
    double m_date = 0;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    int m_minuteInterval = 1;
};

} // namespace kit::ui
