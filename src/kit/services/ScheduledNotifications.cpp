/*
 * Stores waiting notifications in one map ordered by a rising sequence number, while the other
 * containers hold only sequence numbers that lead back into it. Adding fills the map and its
 * indexes; take is the way out, shared by removal by identifier, removal by place and the firing
 * of one-off notifications. Whoever changes an indexed field of a stored notification must update
 * the matching index in the same step. Indexes over user info start with the first question about
 * a key and are maintained on each add and take after that.
 */
#include "kit/services/ScheduledNotifications.h"

#include <algorithm>

namespace kit {

namespace {

// Several notifications may share a key, so erasing by key alone would drop the others too; only
// the pair holding this sequence goes.
template <class Map, class Key> void eraseEntry(Map& map, const Key& key, uint64_t sequence) {
    auto [first, last] = map.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second == sequence) {
            map.erase(it);
            return;
        }
    }
}

// Without a value under the key, or when integerOf yields nothing, the result is nullopt and the
// notification stays out of that key's index.
std::optional<int64_t> userInfoInteger(const LocalNotification& notification, const std::string& key) {
    const Value* value = member(notification.userInfo, key);
    return value ? integerOf(*value) : std::nullopt;
}

} // namespace

void ScheduledNotifications::add(LocalNotification notification) {
    Sequence sequence = m_nextSequence++;
    // Indexing comes first because the next line moves the notification's contents away.
    index(sequence, notification);
    m_bySequence.emplace(sequence, std::move(notification));
}

void ScheduledNotifications::index(Sequence sequence, const LocalNotification& notification) {
    m_byIdentifier.emplace(notification.identifier, sequence);
    m_byFireDate.emplace(notification.fireDate, sequence);
    for (auto& [key, index] : m_byUserInfoInteger) {
        if (std::optional<int64_t> value = userInfoInteger(notification, key)) {
            index.emplace(*value, sequence);
        }
    }
}

// Entries are found through the notification's present values, so these must still equal the ones
// it was indexed under.
void ScheduledNotifications::unindex(Sequence sequence, const LocalNotification& notification) {
    eraseEntry(m_byIdentifier, notification.identifier, sequence);
    m_byFireDate.erase({notification.fireDate, sequence});
    for (auto& [key, index] : m_byUserInfoInteger) {
        if (std::optional<int64_t> value = userInfoInteger(notification, key)) {
            eraseEntry(index, *value, sequence);
        }
    }
}

// The sequence must be a stored one, as the lookup result is used unchecked. Unindexing reads the
// fields, so it has to precede the move.
LocalNotification ScheduledNotifications::take(Sequence sequence) {
    auto found = m_bySequence.find(sequence);
    unindex(sequence, found->second);
    LocalNotification taken = std::move(found->second);
    m_bySequence.erase(found);
    return taken;
}

std::vector<LocalNotification> ScheduledNotifications::remove(const std::string& identifier) {
    // Sequences are collected first because take erases from the very range being walked.
    std::vector<Sequence> sequences;
    auto [first, last] = m_byIdentifier.equal_range(identifier);
    for (auto it = first; it != last; ++it) {
        sequences.push_back(it->second);
    }
    // An unordered multimap promises no useful order among equal keys; ascending sequences restore
    // the scheduling order.
    std::sort(sequences.begin(), sequences.end());
    std::vector<LocalNotification> removed;
    for (Sequence sequence : sequences) {
        removed.push_back(take(sequence));
    }
    return removed;
}

bool ScheduledNotifications::removeAtPlaces(const std::vector<size_t>& places) {
    // Places ascend, so testing the last covers them all: with three waiting, {0, 3} fails on 3 >=
    // 3 before anything is taken.
    if (!places.empty() && places.back() >= m_bySequence.size()) {
        return false;
    }
    // Places refer to the order before any removal. With sequences 4, 7 and 9 waiting, places {0,
    // 2} collect 4 and 9, and only then are they taken.
    std::vector<Sequence> sequences;
    size_t place = 0;
    auto next = places.begin();
    for (auto it = m_bySequence.begin(); it != m_bySequence.end() && next != places.end(); ++it, ++place) {
        if (*next == place) {
            sequences.push_back(it->first);
            ++next;
        }
    }
    for (Sequence sequence : sequences) {
        take(sequence);
    }
    return true;
}

const LocalNotification* ScheduledNotifications::earliest() const {
    // Pairs sort by date and then by sequence, so the first one is also the earliest scheduled
    // among equal dates.
    return m_byFireDate.empty() ? nullptr : &m_bySequence.at(m_byFireDate.begin()->second);
}

std::vector<LocalNotification> ScheduledNotifications::takeDue(double now, double day) {
    // Gathered up front, since the loop below erases from and inserts into m_byFireDate.
    std::vector<Sequence> due;
    for (auto it = m_byFireDate.begin(); it != m_byFireDate.end() && it->first <= now; ++it) {
        due.push_back(it->second);
    }
    std::vector<LocalNotification> fired;
    for (Sequence sequence : due) {
        LocalNotification& notification = m_bySequence.at(sequence);
        // Copied before the date moves on, so the caller sees the date that fell due.
        fired.push_back(notification);
        if (notification.repeatInterval != RepeatInterval::Day) {
            take(sequence);
            continue;
        }
        // The old pair can only be found while fireDate still has its old value, so it is erased
        // before the date changes.
        m_byFireDate.erase({notification.fireDate, sequence});
        // Missed days are skipped, giving one firing however late the call: date 100, day 86400
        // and now 200000 step through 86500 and 172900 to 259300. `day` must be positive for the
        // loop to end.
        while (notification.fireDate <= now) {
            notification.fireDate += day;
        }
        m_byFireDate.emplace(notification.fireDate, sequence);
    }
    return fired;
}

std::vector<std::string> ScheduledNotifications::identifiersWithUserInfoInteger(const std::string& key, int64_t value) {
    // An index that turns out empty is kept as well, so a key no notification carries costs a full
    // read only once.
    auto [found, made] = m_byUserInfoInteger.try_emplace(key);
    if (made) {
        for (const auto& [sequence, notification] : m_bySequence) {
            if (std::optional<int64_t> stored = userInfoInteger(notification, key)) {
                found->second.emplace(*stored, sequence);
            }
        }
    }
    std::vector<Sequence> sequences;
    auto [first, last] = found->second.equal_range(value);
    for (auto it = first; it != last; ++it) {
        sequences.push_back(it->second);
    }
    std::sort(sequences.begin(), sequences.end());
    std::vector<std::string> identifiers;
    for (Sequence sequence : sequences) {
        identifiers.push_back(m_bySequence.at(sequence).identifier);
    }
    return identifiers;
}

std::vector<std::string>
ScheduledNotifications::identifiersMatching(const std::function<bool(const LocalNotification&)>& predicate) const {
    std::vector<std::string> identifiers;
    for (const auto& [sequence, notification] : m_bySequence) {
        if (predicate(notification)) {
            identifiers.push_back(notification.identifier);
        }
    }
    return identifiers;
}

void ScheduledNotifications::forEachInSchedulingOrder(
    const std::function<void(const LocalNotification&)>& visit) const {
    for (const auto& [sequence, notification] : m_bySequence) {
        visit(notification);
    }
}

std::vector<LocalNotification> ScheduledNotifications::byFireDate() const {
    std::vector<LocalNotification> all;
    all.reserve(m_byFireDate.size());
    for (const auto& [fireDate, sequence] : m_byFireDate) {
        all.push_back(m_bySequence.at(sequence));
    }
    return all;
}

} // namespace kit
