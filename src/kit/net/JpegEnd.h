#pragma once
// Whether a JPEG's bytes reach the end of its picture. gdk-pixbuf's reader takes a JPEG cut short
// (a download whose connection ended early, a copy half written) without an error and fills what
// is missing with grey; the image loader neither keeps nor shows such a copy from disk. The bytes
// are followed through their segments, so the end of a thumbnail inside the header does not count
// and bytes after the end (padding, data of other programs) do not hide it.

#include <cstddef>
#include <cstdint>

namespace kit {

class JpegEndCheck {
public:
    // The next bytes of the file, in order.
    void feed(const uint8_t* bytes, size_t count);
    // The end-of-image marker came after the picture's data.
    bool reachedEnd() const { return m_state == State::End && m_sawScan; }

private:
    enum class State {
        Start,
        StartMarker,
        Marker,
        MarkerCode,
        LengthHigh,
        LengthLow,
        Skip,
        Scan,
        ScanMarker,
        End,
        Broken
    };
    void markerCode(uint8_t code);

    State m_state = State::Start;
    uint8_t m_marker = 0;
    size_t m_skip = 0;
    bool m_sawScan = false;
};

} // namespace kit
