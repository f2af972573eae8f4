#pragma once
// The local notifications waiting for their fire date, kept for the notification service in the
// order they were scheduled and found by identifier, by fire date and by a whole number of their
// user info (a reminder's goods): scheduling one, cancelling one and arming the timer cost the same
// with ten or ten thousand waiting, so setting a list of reminders again grows with the list.

#include "kit/services/LocalNotification.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit {

class ScheduledNotifications {
public:
    bool empty() const { return m_bySequence.empty(); }
    size_t size() const { return m_bySequence.size(); }

    bool contains(const std::string& identifier) const { return m_byIdentifier.contains(identifier); }

    // Placed after every notification already waiting.
    void add(LocalNotification notification);
    // Takes out every notification with this identifier; returns them in scheduling order.
    std::vector<LocalNotification> remove(const std::string& identifier);
    // Takes out the notifications at these places of the scheduling order (ascending); false, and
    // nothing taken, when one is out of range. For changes stored by places.
    bool removeAtPlaces(const std::vector<size_t>& places);

    // The one to fire first (the earliest scheduled among equals); nullptr when none waits.
    const LocalNotification* earliest() const;
    // The due ones (fire date at or before `now`), by fire date: a one-off one is taken out, a
    // daily one moves on to its next day after `now` and keeps its place.
    std::vector<LocalNotification> takeDue(double now, double day);

    // Identifiers of those whose user info holds the whole number `value` under `key`. The first
    // question about a key reads every notification once; later ones are found at once.
    std::vector<std::string> identifiersWithUserInfoInteger(const std::string& key, int64_t value);
    // Identifiers of those `predicate` holds for, in scheduling order (reads every one).
    std::vector<std::string> identifiersMatching(const std::function<bool(const LocalNotification&)>& predicate) const;

    // Every notification in scheduling order, read where it is kept.
    void forEachInSchedulingOrder(const std::function<void(const LocalNotification&)>& visit) const;
    // Every notification by fire date (equals in scheduling order).
    std::vector<LocalNotification> byFireDate() const;

private:
    using Sequence = uint64_t;
    using UserInfoIndex = std::unordered_multimap<int64_t, Sequence>;

    void index(Sequence sequence, const LocalNotification& notification);
    void unindex(Sequence sequence, const LocalNotification& notification);
    LocalNotification take(Sequence sequence);

    Sequence m_nextSequence = 0;
    std::map<Sequence, LocalNotification> m_bySequence;
    std::unordered_multimap<std::string, Sequence> m_byIdentifier;
    std::set<std::pair<double, Sequence>> m_byFireDate;
    // Built on the first question about a key, then kept up to date.
    std::unordered_map<std::string, UserInfoIndex> m_byUserInfoInteger;
};

} // namespace kit
