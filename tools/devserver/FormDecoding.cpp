/*
 * Splits form text into pairs and decodes names and values only after the split, so an escaped "&"
 * or "=" stays part of its text.
 */
#include "FormDecoding.h"

#include "kit/base/Digest.h"

#include <algorithm>

namespace devserver {

std::string formDecoded(const std::string& text) {
    std::string spaced = text;
    // Pluses are replaced before the escapes are decoded, so that an escaped plus survives:
    // "a+b%2Bc" becomes "a b+c".
    for (char& letter : spaced) {
        if (letter == '+') {
            letter = ' ';
        }
    }
    return kit::percentDecode(spaced).value_or(spaced);
}

Pairs formFields(const std::string& body) {
    Pairs fields;
    for (size_t start = 0; start < body.size();) {
        size_t end = std::min(body.find('&', start), body.size());
        std::string field = body.substr(start, end - start);
        // The first "=" alone divides a field: "a=b=c" gives "a" and "b=c".
        size_t equals = field.find('=');
        if (equals == std::string::npos) {
            fields.emplace_back(formDecoded(field), "");
        } else {
            fields.emplace_back(formDecoded(field.substr(0, equals)), formDecoded(field.substr(equals + 1)));
        }
        start = end + 1;
    }
    return fields;
}

std::string fieldOf(const Pairs& fields, const std::string& name) {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

} // namespace devserver
