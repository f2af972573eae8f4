#pragma once
// Reads the members of one reply object for the readers that leave out a whole entry when one of
// its members holds a value of the wrong kind (the channel tree, the followed shops). JSON null and
// a missing member leave the field as it was; anything that is not a number or a text where one is
// expected refuses the entry.

#include "kit/base/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

class StrictFields {
public:
    explicit StrictFields(const kit::Value& object);

    bool refused() const { return m_refused; }
    // Refuses the entry for a fault found in one of its nested objects.
    void refuse() { m_refused = true; }
    // A member that is present and JSON null.
    bool isNull(std::string_view key) const;

    void integer(std::string_view key, int64_t& field);
    void flag(std::string_view key, bool& field);
    void text(std::string_view key, std::string& field);
    // The object under `key`; nullptr when missing or JSON null, and a refusal when it is anything
    // else but an object.
    const kit::Value* object(std::string_view key);

private:
    const kit::Value* present(std::string_view key) const;

    const kit::Value& m_object;
    bool m_refused;
};
