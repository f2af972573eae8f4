#pragma once
// Every "now" of the app comes from a clock: the system's in the running app, a manual one in tests
// so that time-outs, countdowns and periodic uploads happen exactly when a test advances time.

namespace kit {

// Seconds since 1970.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
public:
    double now() const override;
};

class ManualClock final : public Clock {
public:
    // 2026-12-12 09:00:00 in Beijing time: a fixed, ordinary weekday morning.
    static constexpr double DefaultStart = 1797037200.0;

    explicit ManualClock(double start = DefaultStart) : m_now(start) {}
    double now() const override { return m_now; }
    bool isManual() const override { return true; }
    void set(double seconds) { m_now = seconds; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};

} // namespace kit
