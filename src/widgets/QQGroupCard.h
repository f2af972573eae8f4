#pragma once
// Opening the card of a QQ group in the QQ app, where the user asks to join it: offered by the
// goods pages' group invitation and by the micro-business web pages.

#include <string>

// Opens the card of group `qun` with its join key; false when `qun` is not a plain number (it
// shapes a link for another app) or QQ cannot open the card.
bool openQQGroupCard(const std::string& qun, const std::string& key);
