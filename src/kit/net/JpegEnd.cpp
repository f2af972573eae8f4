/*
 * Follows a JPEG's bytes through a state machine, marker by marker, without decoding pixels. The
 * place reached is kept in the members between calls, so the bytes may come in pieces cut
 * anywhere, but they must come in order. feed() steps through markers, lengths and scan data, and
 * markerCode() picks the state that follows a code. End and Broken are final: bytes fed after
 * either are ignored.
 */
#include "kit/net/JpegEnd.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

constexpr uint8_t MarkerByte = 0xFF;
constexpr uint8_t StartOfImage = 0xD8;
constexpr uint8_t EndOfImage = 0xD9;
constexpr uint8_t StartOfScan = 0xDA;

// Markers that stand alone, without a length: restarts and the arithmetic coder's TEM.
bool standsAlone(uint8_t code) {
    return (code >= 0xD0 && code <= 0xD7) || code == 0x01;
}

} // namespace

// A fill byte leaves the state as it is, so the next byte is again read as the code.
void JpegEndCheck::markerCode(uint8_t code) {
    if (code == MarkerByte) {
        return; // fill bytes before a marker
    }
    if (code == EndOfImage) {
        m_state = State::End;
    } else if (standsAlone(code)) {
        m_state = State::Marker;
    } else {
        m_marker = code;
        m_state = State::LengthHigh;
    }
}

void JpegEndCheck::feed(const uint8_t* bytes, size_t count) {
    const uint8_t* end = bytes + count;
    while (bytes < end && m_state != State::End && m_state != State::Broken) {
        switch (m_state) {
        case State::Start:
            m_state = *bytes++ == MarkerByte ? State::StartMarker : State::Broken;
            break;
        case State::StartMarker:
            m_state = *bytes++ == StartOfImage ? State::Marker : State::Broken;
            break;
        case State::Marker:
            // Stray bytes between segments are passed over, as the decoder does.
            if (*bytes++ == MarkerByte) {
                m_state = State::MarkerCode;
            }
            break;
        case State::MarkerCode:
            markerCode(*bytes++);
            break;
        case State::LengthHigh:
            m_skip = size_t(*bytes++) << 8;
            m_state = State::LengthLow;
            break;
        case State::LengthLow:
            m_skip |= *bytes++;
            // The length counts its own two bytes, so less than 2 is malformed. Bytes 00 10 give
            // 16, which leaves 14 to skip.
            if (m_skip < 2) {
                m_state = State::Broken;
                break;
            }
            m_skip -= 2;
            m_state = State::Skip;
            break;
        case State::Skip: {
            // A segment may run past this piece; the rest stays in m_skip for the next call.
            size_t skipped = std::min(m_skip, size_t(end - bytes));
            bytes += skipped;
            m_skip -= skipped;
            if (m_skip == 0) {
                // Set once the whole scan header has been passed, so an end marker before any scan
                // does not count as a finished picture.
                m_sawScan = m_sawScan || m_marker == StartOfScan;
                m_state = m_marker == StartOfScan ? State::Scan : State::Marker;
            }
            break;
        }
        case State::Scan: {
            // Only 0xFF matters in scan data. The byte after it may come with the next piece,
            // hence a state of its own.
            const void* found = std::memchr(bytes, MarkerByte, size_t(end - bytes));
            bytes = found ? static_cast<const uint8_t*>(found) + 1 : end;
            if (found) {
                m_state = State::ScanMarker;
            }
            break;
        }
        case State::ScanMarker: {
            uint8_t code = *bytes++;
            if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
                m_state = State::Scan; // a stuffed byte or a restart, inside the scan
            } else if (code != MarkerByte) {
                markerCode(code); // the scan ends: the next segment, or the end
            }
            break;
        }
        case State::End:
        case State::Broken:
            break;
        }
    }
}

} // namespace kit
