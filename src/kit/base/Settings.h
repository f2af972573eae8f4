#pragma once
// The user-defaults store of the app: typed values by key, kept in memory and persisted as a
// property-list file in Library/Preferences/. Absent keys read as 0, false or empty. Values in
// the registration domain answer reads but are never stored.

#include "kit/base/Value.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kit {

class Settings {
public:
    // Loads the file if it exists; a missing or damaged file starts empty.
    explicit Settings(std::filesystem::path file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::string stringForKey(const std::string& key) const;
    std::string dataForKey(const std::string& key) const; // raw bytes
    Value arrayForKey(const std::string& key) const;      // an array, or an empty array
    Value dictionaryForKey(const std::string& key) const; // an object, or an empty object
    // Any stored or registered value; JSON null when absent.
    Value objectForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setData(const std::string& key, const std::string& bytes);
    // Stores any property-list-shaped value; JSON null (anywhere inside) is refused and returns false.
    bool setObject(const std::string& key, const Value& value);
    void removeObjectForKey(const std::string& key);

    // Defaults that answer reads for absent keys and are not written to the file.
    void registerDefaults(const Value& defaults);

    // Writes the file now (atomically). Returns false when it could not be written.
    bool synchronize();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace kit
