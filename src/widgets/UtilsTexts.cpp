/*
 * Checks, filters and measures texts for forms, labels and requests. The emoji test splits a text
 * into composed characters, turns each into UTF-16 units and judges those by range. filterHTML
 * builds on filterAlertHTML and adds a prefix that depends on the stored user; the other methods
 * keep no state and read none.
 */
#include "ReplyJson.h"
#include "StoredCurrentUser.h"
#include "Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/TextLayout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Decodes without checking that the bytes are well formed. The lead byte gives the length, tested
// from the highest range down; a stray continuation byte becomes a unit by itself.
std::vector<char16_t> utf16Units(std::string_view utf8) {
    std::vector<char16_t> units;
    size_t at = 0;
    while (at < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[at]);
        char32_t code = lead;
        size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
        }
        // A sequence cut off by the end of the text is taken byte by byte, so nothing is read
        // beyond it.
        if (at + length > utf8.size()) {
            length = 1;
            code = lead;
        } else {
            for (size_t i = 1; i < length; ++i) {
                code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
            }
        }
        if (code >= 0x10000) {
            // Splits a code above U+FFFF into a surrogate pair: U+1F600 leaves 0xF600, whose upper
            // bits give D83D and whose lower ten bits give DE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        at += length;
    }
    return units;
}

// Takes the units of one composed character, not a whole text.
bool isEmojiSequence(const std::vector<char16_t>& units) {
    if (units.empty()) {
        return false;
    }
    char16_t first = units[0];
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (units.size() < 2) {
            return false;
        }
        // Puts the pair back together, so D83D DE00 is 0x1F600 again and falls in the range. Only
        // the first pair of a longer sequence is looked at.
        char32_t code = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (units[1] - 0xDC00);
        return code >= 0x1D000 && code <= 0x1F77F;
    }
    if (units.size() >= 2) {
        // U+20E3 is the enclosing keycap, as in a digit drawn on a key.
        return units[1] == 0x20E3;
    }
    return (first >= 0x2100 && first <= 0x27FF) || (first >= 0x2B05 && first <= 0x2B07) ||
           (first >= 0x2934 && first <= 0x2935) || (first >= 0x3297 && first <= 0x3299) || first == 0x00A9 ||
           first == 0x00AE || first == 0x303D || first == 0x3030 || first == 0x2B55 || first == 0x2B1C ||
           first == 0x2B1B || first == 0x2B50;
}

} // namespace

std::optional<kit::Value> Utils::jsonFromData(std::string_view data) {
    return jsonReplyFromData(data);
}

std::optional<kit::Value> Utils::dictionaryWithJsonString(std::string_view text) {
    return jsonContainerFromText(text);
}

bool Utils::validateMobile(std::string_view text) {
    // Eleven digits in all: 1, then 3, 4, 5, 7 or 8, then nine more.
    return kit::wholeMatch(text, R"(^1(3[0-9]|4[0-9]|5[0-9]|7[0-9]|8[0-9])\d{8}$)");
}

bool Utils::validatePostCode(std::string_view text) {
    return kit::wholeMatch(text, "[0-9]{6}");
}

bool Utils::isValidateEmail(std::string_view text) {
    // The last part takes two to four letters, so an address ending in ".museum" is refused.
    return kit::wholeMatch(text, R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
}

// The blank is tested before the length, so a short password with a space is told of the space.
// Lengths of 6 and 24 both pass, counted in UTF-16 units.
std::optional<std::string> Utils::isValidatePassword(std::string_view password) {
    if (kit::containsBlank(password)) {
        return "密码中有空格";
    }
    size_t length = kit::utf16Length(password);
    if (length < 6) {
        return "密码不能少于6位";
    }
    if (length > 24) {
        return "密码长度过长";
    }
    return std::nullopt;
}

std::string Utils::removeBothEndsSpacesAndEnter(std::string_view text) {
    return kit::trimWhitespaceAndNewlines(text);
}

// Gives the URL-safe Base64 alphabet; any "=" padding stays.
std::string Utils::replaceBaseString(std::string_view base64) {
    std::string text(base64);
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

bool Utils::stringContainsEmoji(std::string_view text) {
    // Composed characters keep a keycap or surrogate pair together, which isEmojiSequence needs to
    // see whole.
    for (const std::string& sequence : kit::composedCharacters(text)) {
        if (isEmojiSequence(utf16Units(sequence))) {
            return true;
        }
    }
    return false;
}

std::string Utils::filterAlertHTML(std::string_view html) {
    // Each tag found in the original text is removed everywhere at once, as the scan goes on.
    const std::string original(html);
    std::string filtered(html);
    size_t position = 0;
    while (position < original.size()) {
        size_t open = original.find('<', position);
        if (open == std::string::npos) {
            break;
        }
        size_t close = original.find('>', open);
        // The piece stops short of ">", which the next line adds back: "a<b>c</b>" loses "<b>" and
        // then "</b>" and leaves "ac". With no ">" left, the piece runs to the end of the text and
        // the scan stops after it.
        std::string piece = original.substr(open, close == std::string::npos ? std::string::npos : close - open);
        filtered = kit::replaceAll(filtered, piece + ">", "");
        position = close == std::string::npos ? original.size() : close;
    }
    return kit::replaceAll(filtered, "&nbsp;", "");
}

// The prefix is added only for a stored user with the is_weishang flag; otherwise the filtered
// text goes back as it is. Without a weishang_info object the name stays empty and the text starts
// at "小贴士:".
std::string Utils::filterHTML(std::string_view html) {
    std::string filtered = filterAlertHTML(html);
    std::optional<kit::Value> user = storedCurrentUser();
    if (!user || !kit::readFlag(*user, "is_weishang")) {
        return filtered;
    }
    std::string name;
    if (const kit::Value* info = kit::member(*user, "weishang_info"); info && info->is_object()) {
        name = kit::readText(*info, "weixin_name");
    }
    // Names are cut to their first 6 UTF-16 units.
    if (kit::utf16Length(name) > 6) {
        name = kit::utf16SubstringTo(name, 6);
    }
    return name + "小贴士:" + filtered;
}

std::string Utils::stringFromInteger(int64_t value) {
    return std::to_string(value);
}

kit::ui::Size Utils::sizeWithString(std::string_view text, kit::ui::Size size, const kit::ui::Font& font) {
    kit::ui::Size measured;
    // A width of 0 or less means one line of any length; otherwise the text wraps at characters
    // within the size.
    if (size.width > 0) {
        measured = kit::ui::TextLayout::measure(text, font, size, kit::ui::LineBreakMode::CharWrap);
    } else {
        measured = kit::ui::TextLayout::measureLine(text, font);
    }
    // Whole points, as labels are laid out; never above the height asked for.
    measured.width = std::ceil(measured.width);
    measured.height = std::ceil(measured.height);
    if (size.width > 0) {
        // The limit is rounded up like the measured width: at a limit of 100.5, a text of 100.3
        // gives 101, not 100.5. A height of 0 or less sets no cap here.
        measured.width = std::min(measured.width, std::ceil(size.width));
        if (size.height > 0) {
            measured.height = std::min(measured.height, size.height);
        }
    }
    return measured;
}
