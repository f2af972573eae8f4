/*
 * Judges the keyboard by its language name and shortens texts by whole characters, stopping at the
 * first that no longer fits.
 */
#include "SellerFormInput.h"

#include "kit/base/Text.h"
#include "kit/ui/Keyboard.h"

bool SellerFormInput::keyboardAccepted() {
    std::string language = kit::ui::Keyboard::primaryLanguage();
    return !language.empty() && language != "emoji";
}

std::string SellerFormInput::cutToLimit(std::string_view text, size_t limit) {
    std::string cut;
    size_t units = 0;
    for (const std::string& character : kit::composedCharacters(text)) {
        units += kit::utf16Length(character);
        // After 19 letters an emoji of 2 units makes 21, so a limit of 20 leaves it out whole.
        if (units > limit) {
            break;
        }
        cut += character;
    }
    return cut;
}
