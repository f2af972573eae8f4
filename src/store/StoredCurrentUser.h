#pragma once
// The logged-in user's record as stored in the settings ("CurrentUser", a keyed archive of a
// dictionary): the request headers and the seller tips need a few of its fields before the user
// manager is created, and read them afresh each time, as the manager does.

#include "kit/base/Value.h"

#include <optional>

// The stored record, or nullopt when nobody is stored (no setting, or one shorter than 11 bytes).
std::optional<kit::Value> storedCurrentUser();
// Replaces the stored record and writes the settings file at once; false when it could not be
// archived or written.
bool storeCurrentUser(const kit::Value& record);
