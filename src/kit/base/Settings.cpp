/*
 * Answers typed reads from two dictionaries in memory, the stored values first and the registered
 * defaults second, and writes only the stored ones to disk. Every read and change takes the one
 * mutex in State. Changes set a flag, and synchronize(), which the destructor also calls, uses it
 * to skip needless writes.
 */
#include "kit/base/Settings.h"

#include "kit/base/Files.h"
#include "kit/base/PropertyList.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace kit {

struct Settings::State {
    std::filesystem::path file;
    mutable std::mutex mutex;
    Value values = Value::object();
    Value defaults = Value::object();
    bool changed = false;

    // The stored value, else the registered one, else nullptr. Callers hold the mutex.
    const Value* lookup(const std::string& key) const {
        // A stored value hides the default even when it is of another kind: a stored text read
        // through arrayForKey() gives an empty array, not the registered one.
        auto stored = values.find(key);
        if (stored != values.end()) {
            return &*stored;
        }
        auto registered = defaults.find(key);
        return registered != defaults.end() && !registered->is_null() ? &*registered : nullptr;
    }

    // The reader runs with the mutex held and must return a copy, as the pointer it gets is good
    // only until the lock is released. Calling back into these settings from it would lock the
    // mutex twice.
    template <class Read> auto read(const std::string& key, Read reader) const {
        std::lock_guard lock(mutex);
        return reader(lookup(key));
    }

    void store(const std::string& key, Value value) {
        std::lock_guard lock(mutex);
        values[key] = std::move(value);
        changed = true;
    }
};

Settings::Settings(std::filesystem::path file) : m_state(std::make_unique<State>()) {
    m_state->file = std::move(file);
    std::optional<Value> stored = readPropertyList(m_state->file);
    // A list whose top level is not a dictionary is ignored. The flag stays unset, so such a file
    // remains on disk until the first change is written.
    if (stored && stored->is_object()) {
        m_state->values = std::move(*stored);
    }
}

Settings::~Settings() {
    try {
        synchronize();
    } catch (...) {
        // A failed last write must not take the app down while it quits.
    }
}

bool Settings::boolForKey(const std::string& key) const {
    return m_state->read(key, [](const Value* value) { return value ? flagOf(*value).value_or(false) : false; });
}

int64_t Settings::integerForKey(const std::string& key) const {
    return m_state->read(key, [](const Value* value) { return value ? integerOf(*value).value_or(0) : int64_t{0}; });
}

double Settings::doubleForKey(const std::string& key) const {
    return m_state->read(key, [](const Value* value) { return value ? doubleOf(*value).value_or(0.0) : 0.0; });
}

std::string Settings::stringForKey(const std::string& key) const {
    return m_state->read(
        key, [](const Value* value) { return value ? textOf(*value).value_or(std::string()) : std::string(); });
}

std::string Settings::dataForKey(const std::string& key) const {
    return m_state->read(key, [](const Value* value) {
        if (value == nullptr || !value->is_binary()) {
            return std::string();
        }
        const auto& bytes = value->get_binary();
        return std::string(bytes.begin(), bytes.end());
    });
}

Value Settings::arrayForKey(const std::string& key) const {
    return m_state->read(key, [](const Value* value) { return value && value->is_array() ? *value : Value::array(); });
}

Value Settings::dictionaryForKey(const std::string& key) const {
    return m_state->read(key,
                         [](const Value* value) { return value && value->is_object() ? *value : Value::object(); });
}

Value Settings::objectForKey(const std::string& key) const {
    return m_state->read(key, [](const Value* value) { return value ? *value : Value(); });
}

bool Settings::hasKey(const std::string& key) const {
    return m_state->read(key, [](const Value* value) { return value != nullptr; });
}

void Settings::setBool(const std::string& key, bool value) {
    m_state->store(key, Value(value));
}

void Settings::setInteger(const std::string& key, int64_t value) {
    m_state->store(key, Value(value));
}

void Settings::setDouble(const std::string& key, double value) {
    m_state->store(key, Value(value));
}

// Texts are C strings in the file: a NUL ends them, so that one odd text never blocks every later write.
void Settings::setString(const std::string& key, const std::string& value) {
    // Copying from c_str() stops at the first NUL: the five characters 'a', 'b', NUL, 'c', 'd' are
    // stored as "ab".
    m_state->store(key, Value(std::string(value.c_str())));
}

void Settings::setData(const std::string& key, const std::string& bytes) {
    m_state->store(key, Value::binary(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

bool Settings::setObject(const std::string& key, const Value& value) {
    // Checked by the file's own writer, so a stored value can never make a later write fail.
    if (!serializePropertyList(value)) {
        return false;
    }
    m_state->store(key, value);
    return true;
}

void Settings::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(m_state->mutex);
    // Only the stored value goes; a registered default for the key answers again afterwards.
    // Removing an absent key does not call for a write.
    if (m_state->values.erase(key) > 0) {
        m_state->changed = true;
    }
}

void Settings::registerDefaults(const Value& defaults) {
    if (!defaults.is_object()) {
        return;
    }
    std::lock_guard lock(m_state->mutex);
    for (const auto& [key, value] : defaults.items()) {
        // Merged key by key: a later registration replaces the same keys and keeps the others. A
        // null counts as no default in lookup(), so registering one takes an earlier default back.
        m_state->defaults[key] = value;
    }
}

bool Settings::synchronize() {
    std::lock_guard lock(m_state->mutex);
    // With nothing changed, a missing file is still written, even if there are no values to put in
    // it.
    if (!m_state->changed && fileExists(m_state->file)) {
        return true;
    }
    if (!writePropertyList(m_state->file, m_state->values, PropertyListFormat::Binary)) {
        return false;
    }
    // Cleared only after a successful write, so a failed one is tried again by the next call. The
    // mutex is held throughout, so no change can slip in between the write and this line and lose
    // its flag.
    m_state->changed = false;
    return true;
}

} // namespace kit
