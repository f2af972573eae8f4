#pragma once
// The user sign a request went out with. A request sent with a sign belongs to that user: when the
// stored user has changed by the time its answer comes (a logout, another login), the answer is the
// former user's and nothing of it may be written for the next one. Every request that carries the
// sign, however it is built, keeps one of these and asks it before handling its answer.

#include <string>

class SentUserSign {
public:
    // Sent without a sign: the answer belongs to whoever is there.
    SentUserSign() = default;
    explicit SentUserSign(std::string sign) : m_sign(std::move(sign)) {}
    // The stored user's sign, empty when nobody is logged in.
    static SentUserSign ofStoredUser();

    const std::string& sign() const { return m_sign; }
    // Sent with a sign that is no longer the stored user's.
    bool belongsToFormerUser() const;

private:
    std::string m_sign;
};
