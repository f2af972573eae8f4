/*
 * Shifts the moments held in fixture data so that they stand around a server's own now, and reads
 * the app's time from a request. timeShiftTo() works out one shift in seconds; moveFixtureTimes()
 * and movedFixtureText() add it to JSON, and fixtureTime() adds the one held by the read log in
 * force. The shift is added to whatever value is found, so data must pass through once: a second
 * pass would move it again.
 */
#include "FixtureTimes.h"

#include "FixtureFiles.h"
#include "JsonFields.h"
#include "Seconds.h"
#include "ServerMessages.h"

#include "kit/base/Value.h"

#include <array>
#include <chrono>
#include <cmath>
#include <string_view>

namespace devserver {

namespace {

// The keys under which the fixtures hold moments (seconds since 1970).
constexpr std::array<std::string_view, 10> TimeKeys = {"start_time",    "stop_time",   "goods_endtime", "create_time",
                                                       "daytime",       "first_start", "newest_time",   "ends_from",
                                                       "tg_start_time", "tg_end_time"};

bool isTimeKey(std::string_view key) {
    for (std::string_view timeKey : TimeKeys) {
        if (key == timeKey) {
            return true;
        }
    }
    return false;
}

void moveTime(nlohmann::json& value, int64_t shift) {
    if (value.is_number_integer() && value.get<int64_t>() > 0) {
        value = value.get<int64_t>() + shift;
        return;
    }
    if (!value.is_string()) {
        return;
    }
    std::optional<int64_t> time = wholeNumberOfText(value.get_ref<const std::string&>());
    if (time && *time > 0) {
        value = std::to_string(*time + shift);
    }
}

} // namespace

int64_t timeShiftTo(std::optional<int64_t> now) {
    if (!now) {
        return 0;
    }
    int64_t distance = *now - FixtureMoment;
    // Integer division rounds towards zero, so a negative distance with a remainder needs one
    // minute less: with minutes of 60 seconds, -90 gives -1 - 1 = -2 and a shift of -120, while 90
    // gives 60.
    int64_t minutes = distance / MinuteSeconds - (distance % MinuteSeconds < 0 ? 1 : 0);
    return minutes * MinuteSeconds;
}

void moveFixtureTimes(nlohmann::json& value, int64_t shift) {
    if (shift == 0) {
        return;
    }
    if (value.is_array()) {
        for (auto& item : value) {
            moveFixtureTimes(item, shift);
        }
        return;
    }
    if (!value.is_object()) {
        return;
    }
    for (auto member = value.begin(); member != value.end(); ++member) {
        // A time key's value goes to moveTime() alone, so an array or object under such a key is
        // not searched and stays as it is.
        if (isTimeKey(member.key())) {
            moveTime(member.value(), shift);
        } else {
            moveFixtureTimes(member.value(), shift);
        }
    }
}

std::string movedFixtureText(std::string text, int64_t shift) {
    if (shift == 0) {
        return text;
    }
    auto parsed = kit::parseValue(text);
    if (!parsed) {
        return text;
    }
    moveFixtureTimes(*parsed, shift);
    return parsed->dump();
}

int64_t fixtureTime(int64_t time) {
    FixtureReadLog* log = FixtureReadLog::current();
    return time + (log ? log->timeShift : 0);
}

std::optional<double> signedAppTimeOf(const ReceivedRequest& received) {
    if (std::optional<std::string> stamp = received.header("timestamp")) {
        try {
            double time = std::stod(*stamp);
            // stod() also reads "nan" and "inf", which isfinite() turns away; text that holds no
            // number, or one beyond a double's range, throws and ends as nullopt too.
            if (std::isfinite(time) && time >= 0 && time < double(MostSeconds)) {
                return time;
            }
        } catch (...) {
        }
    }
    return std::nullopt;
}

double appTimeOf(const ReceivedRequest& received) {
    if (std::optional<double> time = signedAppTimeOf(received)) {
        return *time;
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace devserver
