#pragma once
// Hand-made binary property lists for the tests of damaged and hostile files: objects are given as
// their encoded bytes, references are one byte, and the first object is the top one.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Joins encoded objects into a whole binary list with its offset table and trailer.
inline std::string binaryPlist(const std::vector<std::string>& objects) {
    std::string bytes = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(bytes.size());
        bytes += object;
    }
    auto bigEndian = [&bytes](uint64_t number, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((number >> shift) & 0xFF);
        }
    };
    uint64_t table = bytes.size();
    for (uint64_t offset : offsets) {
        bigEndian(offset, 2);
    }
    bytes += std::string(6, '\0') + "\x02\x01";
    bigEndian(objects.size(), 8);
    bigEndian(0, 8);
    bigEndian(table, 8);
    return bytes;
}

// An 8-bit text object (taken as it is, valid UTF-8 or not), up to 65535 bytes.
inline std::string textObject(const std::string& text) {
    if (text.size() < 15) {
        return static_cast<char>(0x50 | text.size()) + text;
    }
    return std::string("\x5F\x11") + static_cast<char>(text.size() >> 8) + static_cast<char>(text.size() & 0xFF) + text;
}

// A list of `levels` arrays, each holding the next one twice, over one text: a few hundred bytes
// that expand to 2^levels copies of the text.
inline std::string doublingPlist(int levels, const std::string& text = "x") {
    std::vector<std::string> objects;
    for (int level = 0; level < levels; ++level) {
        objects.push_back(std::string("\xA2") + static_cast<char>(level + 1) + static_cast<char>(level + 1));
    }
    objects.push_back(textObject(text));
    return binaryPlist(objects);
}

} // namespace testing_support
