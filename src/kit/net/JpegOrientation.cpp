/*
 * Finds the orientation by walking the JPEG's segments to the first Exif block, then that block's
 * first TIFF directory to the orientation entry. Both walks check their steps against the bytes at
 * hand, and whatever is missing, cut short or malformed gives 1. Nothing is kept between calls.
 */
#include "kit/net/JpegOrientation.h"

#include <cstddef>
#include <cstdint>

namespace kit {

namespace jpeg_orientation {

constexpr uint8_t MarkerByte = 0xFF;
constexpr uint8_t AppOne = 0xE1;
constexpr uint8_t StartOfScan = 0xDA;
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;
// The length is given because the name holds zero bytes, at which a plain literal would end.
constexpr std::string_view ExifName("Exif\0\0", 6);

// The Exif block's numbers, in the byte order its TIFF header names.
class TiffReader {
public:
    explicit TiffReader(std::string_view tiff) : m_tiff(tiff), m_bigEndian(tiff.starts_with("MM")) {}

    bool isTiff() const {
        // The 42 is read in the byte order just chosen, so a block whose order and number disagree
        // is refused.
        return m_tiff.size() >= 8 && (m_tiff.starts_with("MM") || m_tiff.starts_with("II")) && word(2) == 42;
    }
    uint16_t word(size_t at) const {
        auto b0 = byte(at), b1 = byte(at + 1);
        return uint16_t(m_bigEndian ? b0 << 8 | b1 : b1 << 8 | b0);
    }
    uint32_t longWord(size_t at) const {
        // In an "II" block the first word is the low half: bytes 08 00 00 00 give the words 8 and
        // 0, and so 8.
        uint32_t high = word(at), low = word(at + 2);
        return m_bigEndian ? high << 16 | low : low << 16 | high;
    }
    size_t size() const { return m_tiff.size(); }

private:
    // Past the end reads as 0, so word() and longWord() need no checks of their own.
    uint8_t byte(size_t at) const { return at < m_tiff.size() ? uint8_t(m_tiff[at]) : 0; }

    std::string_view m_tiff;
    bool m_bigEndian;
};

// The Orientation entry of the first directory (the main picture's) in an Exif block.
int orientationInExif(std::string_view exif) {
    // The caller has matched ExifName, so the block is at least that long. Offsets inside count
    // from the TIFF header after it.
    TiffReader tiff(exif.substr(ExifName.size()));
    if (!tiff.isTiff()) {
        return 1;
    }
    size_t directory = tiff.longWord(4);
    if (directory + 2 > tiff.size()) {
        return 1;
    }
    size_t entries = tiff.word(directory);
    for (size_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after a two-byte count: with the directory at 8, they start at
        // 10, 22, 34.
        size_t entry = directory + 2 + i * 12;
        if (entry + 12 > tiff.size()) {
            break;
        }
        if (tiff.word(entry) == OrientationTag && tiff.word(entry + 2) == ShortType) {
            // A short value sits in the first two bytes of the entry's value field.
            int value = tiff.word(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

// The segments before the first scan, looked through for the Exif block.
int orientationInSegments(std::string_view head) {
    if (!head.starts_with("\xFF\xD8")) {
        return 1;
    }
    size_t at = 2;
    while (at + 4 <= head.size() && uint8_t(head[at]) == MarkerByte) {
        uint8_t code = uint8_t(head[at + 1]);
        if (code == MarkerByte) {
            ++at; // fill byte
            continue;
        }
        if (code == StartOfScan) {
            break;
        }
        size_t length = size_t(uint8_t(head[at + 2])) << 8 | uint8_t(head[at + 3]);
        if (length < 2) {
            break;
        }
        // A segment running past `head` is cut to what is there.
        std::string_view body = head.substr(at + 4, length - 2);
        if (code == AppOne && body.starts_with(ExifName)) {
            return orientationInExif(body);
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 is followed by
        // one at 20.
        at += 2 + length;
    }
    return 1;
}

} // namespace jpeg_orientation

int jpegOrientation(std::string_view head) {
    return jpeg_orientation::orientationInSegments(head);
}

} // namespace kit
