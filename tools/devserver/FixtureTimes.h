#pragma once
// The fixtures describe the world as it stands at one moment, FixtureMoment: goods on sale, coming
// and ended, notices and group buys around it. Tests and the headless walk run the app's clock at
// that moment. A server for an app on the real clock is given its now and moves every time it
// serves from the fixtures by the same amount, so that they stand around its now as they stand
// around that moment. Times a route makes from a request's own time (activities, check-ins, the
// notices' day) follow the app's clock already and are not moved.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct ReceivedRequest;

// 2026-12-12 09:00 in Beijing, the start of the tests' manual clock.
inline constexpr int64_t FixtureMoment = 1797037200;
// Moments from here on (the year 5000) are no moments the server serves.
inline constexpr int64_t MostSeconds = 95617584000;

// The seconds the fixtures' times move by for a server whose now is `now`: its distance from
// FixtureMoment in whole minutes (rounded down, so that what has begun at the moment has begun at
// now and the times keep whole minutes); 0 without a now.
int64_t timeShiftTo(std::optional<int64_t> now);

// Moves the times in a fixture's value by `shift`: the values of the fixtures' time keys
// ("start_time", "stop_time", ...), numbers or numeric text alike, kept of their kind. Zero and
// negative values mean no time and stay.
void moveFixtureTimes(nlohmann::json& value, int64_t shift);
// The same for a fixture's text; the text as it is when nothing moves or it is no JSON.
std::string movedFixtureText(std::string text, int64_t shift);

// A time written in a route's code, as a fixture time of the route being answered or set up.
int64_t fixtureTime(int64_t time);

// The app's time: every API request carries it in its signed "timestamp" header (the manual clock
// of a test); the system's time for a request without one, or with one that is no such time.
double appTimeOf(const ReceivedRequest& received);
// The app's time of a request that carries a right one; nothing otherwise.
std::optional<double> signedAppTimeOf(const ReceivedRequest& received);

} // namespace devserver
