#pragma once
// MD5 of a text as the app writes it everywhere it is used (statistics signatures, picture cache
// keys): 32 upper-case hexadecimal digits of the UTF-8 bytes up to the first NUL character.

#include <string>
#include <string_view>

std::string MD5Hash(std::string_view text);
