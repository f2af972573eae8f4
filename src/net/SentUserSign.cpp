/*
 * Compares the sign kept at sending with the one stored now, reading the user record afresh for
 * each check; an empty kept sign is nobody's.
 */
#include "SentUserSign.h"

#include "store/StoredCurrentUser.h"

#include "kit/base/Value.h"

#include <optional>

namespace {

std::string storedUserSign() {
    std::optional<kit::Value> user = storedCurrentUser();
    return user ? kit::readText(*user, "user_sign") : std::string();
}

} // namespace

SentUserSign SentUserSign::ofStoredUser() {
    return SentUserSign(storedUserSign());
}

bool SentUserSign::belongsToFormerUser() const {
    return !m_sign.empty() && storedUserSign() != m_sign;
}
