#pragma once
// Pictures that tests write themselves, of any size, cheaply: a few kilobytes per thousand rows
// on the wire, however many pixels a reader would expand them to.

#include <cstdint>
#include <string>

namespace testing_support {

// A black one-bit grey PNG, three or four bytes a pixel once a reader expands it.
std::string blankPng(uint32_t width, uint32_t height);

} // namespace testing_support
