/*
 * Keeps one date and shows it on a wheel whose columns depend on the mode. Wheel converts both
 * ways: show() turns the date into rows, read() turns rows into a date. Changes made in code store
 * a clamped date or a new setting and pass through rebuild(), without an event. A turn by the user
 * arrives through didSelectRow in wheelTurned(), which stores the clamped result and sends
 * ValueChanged. The inner PickerView is made on first use, and until then rebuild() does nothing.
 */
#include "kit/ui/DatePicker.h"

#include "kit/base/Dates.h"
#include "kit/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {
constexpr double Day = 86400;
constexpr int FirstYear = 1900;
constexpr int LastYear = 2100;
} // namespace

// The wheel's columns for the current mode, read from and written to the picker's date.
class DatePicker::Wheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    explicit Wheel(DatePicker* owner) : m_owner(owner) {}

    // The first day a date-and-time wheel offers (its row 0).
    double firstDay() const {
        double base = m_owner->m_minimum ? *m_owner->m_minimum : m_owner->m_date - 365 * Day;
        return startOfDay(base);
    }
    int dayCount() const {
        double last = m_owner->m_maximum ? *m_owner->m_maximum : m_owner->m_date + 365 * Day;
        // Both ends count, so a minimum and maximum on the same day give one row, and two days
        // apart give three. Rounding absorbs days that are not exactly 86400 seconds long, and at
        // least one row remains if the limits are reversed.
        return std::max(1, int(std::lround((startOfDay(last) - firstDay()) / Day)) + 1);
    }

    int numberOfComponents(PickerView&) override { return m_owner->m_mode == DatePickerMode::Time ? 2 : 3; }
    int numberOfRows(PickerView&, int component) override {
        int step = std::max(1, m_owner->m_minuteInterval);
        switch (m_owner->m_mode) {
        case DatePickerMode::Time:
            // An interval of 15 gives 60 / 15 = 4 rows: 00, 15, 30 and 45.
            return component == 0 ? 24 : 60 / step;
        case DatePickerMode::Date:
            // The day column has 31 rows for every month; read() cuts the day to the month's
            // length.
            return component == 0 ? LastYear - FirstYear + 1 : component == 1 ? 12 : 31;
        case DatePickerMode::DateAndTime:
            return component == 0 ? dayCount() : component == 1 ? 24 : 60 / step;
        }
        return 0;
    }
    std::string titleForRow(PickerView&, int row, int component) override {
        int step = std::max(1, m_owner->m_minuteInterval);
        auto two = [](int n) {
            return (n < 10 ? "0" : "") + std::to_string(n);
        };
        switch (m_owner->m_mode) {
        case DatePickerMode::Time:
            return component == 0 ? two(row) : two(row * step);
        case DatePickerMode::Date:
            return component == 0   ? std::to_string(FirstYear + row) + "年"
                   : component == 1 ? std::to_string(row + 1) + "月"
                                    : std::to_string(row + 1) + "日";
        case DatePickerMode::DateAndTime:
            if (component == 0) {
                // Aims at midday, so a day an hour shorter or longer than usual cannot push the
                // title onto a neighbouring date.
                double day = firstDay() + row * Day + Day / 2;
                return formatDate(day, "M月d日") + " " + chineseWeekdayName(componentsOf(day).weekday);
            }
            return component == 1 ? two(row) : two(row * step);
        }
        return {};
    }
    void didSelectRow(PickerView&, int, int) override { m_owner->wheelTurned(); }

    // Rows for the owner's date.
    void show(PickerView& picker) {
        DateComponents c = componentsOf(m_owner->m_date);
        int step = std::max(1, m_owner->m_minuteInterval);
        switch (m_owner->m_mode) {
        case DatePickerMode::Time:
            picker.selectRow(c.hour, 0, false);
            // Integer division picks the row at or below the minute: 47 at an interval of 15 gives
            // row 3, which reads 45.
            picker.selectRow(c.minute / step, 1, false);
            break;
        case DatePickerMode::Date:
            picker.selectRow(c.year - FirstYear, 0, false);
            picker.selectRow(c.month - 1, 1, false);
            picker.selectRow(c.day - 1, 2, false);
            break;
        case DatePickerMode::DateAndTime:
            picker.selectRow(int(std::lround((startOfDay(m_owner->m_date) - firstDay()) / Day)), 0, false);
            picker.selectRow(c.hour, 1, false);
            picker.selectRow(c.minute / step, 2, false);
            break;
        }
    }
    // The date the rows show.
    double read(PickerView& picker) const {
        // Starts from the stored date so that what the wheel lacks survives: time mode keeps the
        // day, date mode keeps the hour and minute. Seconds are dropped.
        DateComponents c = componentsOf(m_owner->m_date);
        int step = std::max(1, m_owner->m_minuteInterval);
        c.second = 0;
        switch (m_owner->m_mode) {
        case DatePickerMode::Time:
            c.hour = picker.selectedRow(0);
            c.minute = picker.selectedRow(1) * step;
            break;
        case DatePickerMode::Date: {
            c.year = FirstYear + picker.selectedRow(0);
            c.month = picker.selectedRow(1) + 1;
            // 31 February turns into the last day of February.
            DateComponents last{c.year, c.month + 1, 0};
            // Day 0 of the following month stands for the last day of the chosen one, so row 30 in
            // April gives min(31, 30) = 30. This needs dateFrom to normalise day 0, and month 13
            // for December.
            c.day = std::min(picker.selectedRow(2) + 1, componentsOf(dateFrom(last)).day);
            break;
        }
        case DatePickerMode::DateAndTime: {
            DateComponents day = componentsOf(firstDay() + picker.selectedRow(0) * Day + Day / 2);
            c.year = day.year;
            c.month = day.month;
            c.day = day.day;
            c.hour = picker.selectedRow(1);
            c.minute = picker.selectedRow(2) * step;
            break;
        }
        }
        return dateFrom(c);
    }

private:
    // Not owning: the picker holds the wheel, and a shared pointer back would keep both alive
    // forever. It is valid only while the picker lives.
    DatePicker* m_owner;
};

// An empty frame keeps its origin and takes 320 x 216. The starting date is the current time cut
// to the whole minute, so 125 seconds becomes 120.
DatePicker::DatePicker(const Rect& frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, Size{320, 216}} : frame), m_wheel(std::make_shared<Wheel>(this)),
      m_date(std::floor(uiNow() / 60) * 60) {}

DatePicker::~DatePicker() = default;

const std::shared_ptr<PickerView>& DatePicker::picker() {
    if (!m_picker) {
        m_picker = std::make_shared<PickerView>(Rect{0, 0, bounds().width(), bounds().height()});
        m_picker->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        m_picker->setDataSource(m_wheel);
        m_picker->setDelegate(m_wheel);
        addSubview(m_picker);
        // Must follow the assignment of m_picker and its data source, since rebuild() returns
        // early without a picker and the rows come from the wheel.
        rebuild();
    }
    return m_picker;
}

void DatePicker::layoutSubviews() {
    picker();
}

void DatePicker::rebuild() {
    if (!m_picker) {
        return;
    }
    // Reloading comes first because mode, interval and limits change the number of columns and
    // rows that show() then selects from.
    m_picker->reloadAllComponents();
    m_wheel->show(*m_picker);
}

void DatePicker::setMode(DatePickerMode mode) {
    m_mode = mode;
    rebuild();
}

// The maximum is applied last, so it wins if the limits cross.
double DatePicker::clamp(double date) const {
    if (m_minimum) {
        date = std::max(date, *m_minimum);
    }
    if (m_maximum) {
        date = std::min(date, *m_maximum);
    }
    return date;
}

void DatePicker::setDate(double date, bool /*animated*/) {
    m_date = clamp(date);
    rebuild();
}

// An empty value lifts the limit but does not bring back a date that an earlier limit moved.
void DatePicker::setMinimumDate(std::optional<double> date) {
    m_minimum = date;
    m_date = clamp(m_date);
    rebuild();
}

void DatePicker::setMaximumDate(std::optional<double> date) {
    m_maximum = date;
    m_date = clamp(m_date);
    rebuild();
}

void DatePicker::setMinuteInterval(int minutes) {
    // Stays within 1 to 30: 0 becomes 1 and 45 becomes 30.
    m_minuteInterval = std::clamp(minutes, 1, 30);
    rebuild();
}

void DatePicker::wheelTurned() {
    // Keeps the picker alive through the handlers; it must be owned by a shared_ptr, or
    // shared_from_this throws.
    auto keep = shared_from_this();
    double wanted = m_wheel->read(*m_picker);
    m_date = clamp(wanted);
    if (m_date != wanted) {
        // Past a limit the wheel turns back to it.
        m_wheel->show(*m_picker);
    }
    // Sent after the date is stored and the wheel corrected, so handlers read the clamped date. It
    // is sent even when clamping leaves the date as it was.
    sendActions(ControlEvent::ValueChanged);
}

} // namespace kit::ui
