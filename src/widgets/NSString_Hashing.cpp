/*
 * Gives kit's MD5 the text as a C string would end it.
 */
#include "NSString_Hashing.h"

#include "kit/base/Digest.h"

std::string MD5Hash(std::string_view text) {
    // With no NUL, find returns npos and substr keeps the whole text.
    return kit::md5HexUpper(text.substr(0, text.find('\0')));
}
