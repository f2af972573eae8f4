#pragma once
// The input rules of the seller forms: texts count UTF-16 units, and nothing is typed from the
// emoji keyboard or from a keyboard that names no language.

#include <cstddef>
#include <string>
#include <string_view>

class SellerFormInput {
public:
    // Whether the keyboard in use may type into a seller form now.
    static bool keyboardAccepted();
    // The longest start of `text` of at most `limit` UTF-16 units that ends between two whole
    // characters (an emoji or a letter with its accents is never cut in two).
    static std::string cutToLimit(std::string_view text, size_t limit);
};
