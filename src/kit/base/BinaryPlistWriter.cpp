#include "kit/base/BinaryPlistWriter.h"

#include "kit/base/Text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit::detail {

namespace {

enum class PlistObjectKind : uint8_t { Dictionary, Array, Text, Key, Flag, Integer, WideUnsigned, Real, Data };

// One object of the file, in the order it is written. Texts point at their (repaired) copy kept
// in the uniquing table; everything else at the value it came from.
struct PlistObject {
    PlistObjectKind kind;
    const Value* value = nullptr;
    std::string_view text;
    size_t refsBegin = 0;
    size_t refsCount = 0;
};

// Bytes needed for an offset or a reference in the file's big-endian fields (three are allowed
// there, not in integer objects).
size_t neededBytes(uint64_t number) {
    return number < (uint64_t{1} << 8)    ? 1
           : number < (uint64_t{1} << 16) ? 2
           : number < (uint64_t{1} << 24) ? 3
           : number < (uint64_t{1} << 32) ? 4
                                          : 8;
}

void appendBigEndian(std::string& bytes, uint64_t number, size_t size) {
    for (size_t shift = size * 8; shift > 0; shift -= 8) {
        bytes += static_cast<char>((number >> (shift - 8)) & 0xFF);
    }
}

size_t log2OfSize(size_t size) {
    return static_cast<size_t>(std::countr_zero(size));
}

void appendInteger(std::string& bytes, uint64_t bits) {
    size_t size = neededBytes(bits) == 3 ? 4 : neededBytes(bits);
    bytes += static_cast<char>(0x10 | log2OfSize(size));
    appendBigEndian(bytes, bits, size);
}

// The marker of a counted object; counts from 15 on follow it as an integer object.
void appendCounted(std::string& bytes, uint8_t marker, uint64_t count) {
    bytes += static_cast<char>(marker | (count < 15 ? count : 0x0F));
    if (count >= 15) {
        appendInteger(bytes, count);
    }
}

void appendReal(std::string& bytes, double number) {
    auto single = static_cast<float>(number);
    if (static_cast<double>(single) == number) {
        bytes += '\x22';
        appendBigEndian(bytes, std::bit_cast<uint32_t>(single), 4);
    } else {
        bytes += '\x23';
        appendBigEndian(bytes, std::bit_cast<uint64_t>(number), 8);
    }
}

// ASCII texts are stored byte for byte, others as UTF-16 (the text is valid UTF-8 here).
void appendText(std::string& bytes, std::string_view text) {
    bool ascii = true;
    for (char c : text) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii) {
        appendCounted(bytes, 0x50, text.size());
        bytes += text;
        return;
    }
    std::vector<uint16_t> units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = size == 1 ? lead : lead & (0xFF >> (size + 1));
        for (size_t k = 1; k < size && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += size;
        if (point >= 0x10000) {
            point -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 | (point >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 | (point & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(point));
        }
    }
    appendCounted(bytes, 0x60, units.size());
    for (uint16_t unit : units) {
        appendBigEndian(bytes, unit, 2);
    }
}

class BinaryPlistWriter {
public:
    explicit BinaryPlistWriter(size_t maxNesting) : m_maxNesting(maxNesting) {}

    std::optional<std::string> write(const Value& value, const Value* extraTopLevel) {
        bool numbered = extraTopLevel && value.is_object() ? numberDictionary(value, 0, extraTopLevel).has_value()
                                                           : number(value, 0).has_value();
        if (!numbered) {
            return std::nullopt;
        }
        std::string bytes = "bplist00";
        std::vector<uint64_t> offsets;
        offsets.reserve(m_objects.size());
        size_t referenceSize = neededBytes(m_objects.size());
        for (const PlistObject& object : m_objects) {
            offsets.push_back(bytes.size());
            appendObject(bytes, object, referenceSize);
        }
        uint64_t tableOffset = bytes.size();
        size_t offsetSize = neededBytes(tableOffset);
        for (uint64_t offset : offsets) {
            appendBigEndian(bytes, offset, offsetSize);
        }
        bytes.append(6, '\0');
        bytes += static_cast<char>(offsetSize);
        bytes += static_cast<char>(referenceSize);
        appendBigEndian(bytes, m_objects.size(), 8);
        appendBigEndian(bytes, 0, 8);
        appendBigEndian(bytes, tableOffset, 8);
        return bytes;
    }

private:
    // Gives the value (and, first, everything inside it) its object number, in the order libplist
    // numbers them: a container, then each of its entries (a dictionary's key before its value).
    std::optional<uint64_t> number(const Value& value, size_t depth) {
        if (depth > m_maxNesting) {
            return std::nullopt;
        }
        switch (value.type()) {
        case Value::value_t::object:
            return numberDictionary(value, depth);
        case Value::value_t::array:
            return numberArray(value, depth);
        case Value::value_t::string:
            return numberText(value.get_ref<const std::string&>());
        case Value::value_t::boolean:
            return numberShared(m_flags, value.get<bool>() ? 1 : 0, PlistObjectKind::Flag, value);
        case Value::value_t::number_integer:
            return numberShared(m_integers, static_cast<uint64_t>(value.get<int64_t>()), PlistObjectKind::Integer,
                                value);
        case Value::value_t::number_unsigned: {
            uint64_t bits = value.get<uint64_t>();
            bool wide = bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
            return wide ? numberShared(m_wideUnsigned, bits, PlistObjectKind::WideUnsigned, value)
                        : numberShared(m_integers, bits, PlistObjectKind::Integer, value);
        }
        case Value::value_t::number_float:
            return numberShared(m_reals, std::bit_cast<uint64_t>(value.get<double>()), PlistObjectKind::Real, value);
        case Value::value_t::binary:
            return add(PlistObject{PlistObjectKind::Data, &value, {}, 0, 0});
        default:
            return std::nullopt;
        }
    }

    std::optional<uint64_t> numberDictionary(const Value& value, size_t depth, const Value* extra = nullptr) {
        bool plain = extra == nullptr;
        for (const auto& [key, member] : value.items()) {
            if (key.find('\0') != std::string::npos) {
                return std::nullopt;
            }
            plain = plain && isValidUtf8(key);
        }
        if (!plain) {
            return numberEntries(value, entriesOf(value, extra), depth);
        }
        uint64_t id = add(PlistObject{PlistObjectKind::Dictionary, &value, {}, m_refs.size(), value.size()});
        size_t refs = m_refs.size();
        size_t count = value.size();
        m_refs.resize(refs + 2 * count);
        size_t i = 0;
        for (const auto& [key, member] : value.items()) {
            m_refs[refs + i] = numberValidText(key, PlistObjectKind::Key);
            std::optional<uint64_t> numbered = number(member, depth + 1);
            if (!numbered) {
                return std::nullopt;
            }
            m_refs[refs + count + i++] = *numbered;
        }
        return id;
    }

    using Entries = std::vector<std::pair<std::string, const Value*>>;

    // The entries of a dictionary whose keys need repair, or that takes `extra` entries (which win
    // over its own of the same key), in key order. Keys repaired to the same text are one key,
    // holding the last value at the first place.
    static Entries entriesOf(const Value& value, const Value* extra) {
        std::map<std::string, const Value*> sorted;
        for (const auto& [key, member] : value.items()) {
            sorted[key] = &member;
        }
        if (extra) {
            for (const auto& [key, member] : extra->items()) {
                sorted[key] = &member;
            }
        }
        Entries merged;
        std::unordered_map<std::string, size_t> places;
        for (const auto& [key, member] : sorted) {
            std::string repaired = repairedUtf8(key);
            auto [place, added] = places.try_emplace(repaired, merged.size());
            if (added) {
                merged.emplace_back(std::move(repaired), member);
            } else {
                merged[place->second].second = member;
            }
        }
        return merged;
    }

    std::optional<uint64_t> numberEntries(const Value& value, Entries entries, size_t depth) {
        uint64_t id = add(PlistObject{PlistObjectKind::Dictionary, &value, {}, m_refs.size(), entries.size()});
        size_t refs = m_refs.size();
        m_refs.resize(refs + 2 * entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            m_refs[refs + i] = numberValidText(keep(std::move(entries[i].first)), PlistObjectKind::Key);
            std::optional<uint64_t> member = number(*entries[i].second, depth + 1);
            if (!member) {
                return std::nullopt;
            }
            m_refs[refs + entries.size() + i] = *member;
        }
        return id;
    }

    std::optional<uint64_t> numberArray(const Value& value, size_t depth) {
        uint64_t id = add(PlistObject{PlistObjectKind::Array, &value, {}, m_refs.size(), value.size()});
        size_t refs = m_refs.size();
        m_refs.resize(refs + value.size());
        size_t i = 0;
        for (const Value& member : value) {
            std::optional<uint64_t> numbered = number(member, depth + 1);
            if (!numbered) {
                return std::nullopt;
            }
            m_refs[refs + i++] = *numbered;
        }
        return id;
    }

    std::optional<uint64_t> numberText(const std::string& text) {
        if (text.find('\0') != std::string::npos) {
            return std::nullopt;
        }
        return numberValidText(isValidUtf8(text) ? std::string_view(text) : keep(repairedUtf8(text)),
                               PlistObjectKind::Text);
    }

    // A repaired text, kept for as long as the writer refers to it.
    std::string_view keep(std::string text) { return m_repairedTexts.emplace_back(std::move(text)); }

    uint64_t numberValidText(std::string_view text, PlistObjectKind kind) {
        auto& ids = kind == PlistObjectKind::Key ? m_keys : m_texts;
        auto [found, added] = ids.try_emplace(text, m_objects.size());
        if (added) {
            add(PlistObject{kind, nullptr, text, 0, 0});
        }
        return found->second;
    }

    uint64_t numberShared(std::unordered_map<uint64_t, uint64_t>& ids, uint64_t bits, PlistObjectKind kind,
                          const Value& value) {
        auto [found, added] = ids.try_emplace(bits, m_objects.size());
        if (added) {
            add(PlistObject{kind, &value, {}, 0, 0});
        }
        return found->second;
    }

    uint64_t add(PlistObject object) {
        m_objects.push_back(object);
        return m_objects.size() - 1;
    }

    void appendObject(std::string& bytes, const PlistObject& object, size_t referenceSize) const {
        switch (object.kind) {
        case PlistObjectKind::Dictionary:
        case PlistObjectKind::Array: {
            bool dictionary = object.kind == PlistObjectKind::Dictionary;
            appendCounted(bytes, dictionary ? 0xD0 : 0xA0, object.refsCount);
            size_t refs = dictionary ? 2 * object.refsCount : object.refsCount;
            for (size_t i = 0; i < refs; ++i) {
                appendBigEndian(bytes, m_refs[object.refsBegin + i], referenceSize);
            }
            return;
        }
        case PlistObjectKind::Text:
        case PlistObjectKind::Key:
            appendText(bytes, object.text);
            return;
        case PlistObjectKind::Flag:
            bytes += object.value->get<bool>() ? '\x09' : '\x08';
            return;
        case PlistObjectKind::Integer:
            appendInteger(bytes, object.value->is_number_unsigned()
                                     ? object.value->get<uint64_t>()
                                     : static_cast<uint64_t>(object.value->get<int64_t>()));
            return;
        case PlistObjectKind::WideUnsigned:
            bytes += '\x14';
            appendBigEndian(bytes, 0, 8);
            appendBigEndian(bytes, object.value->get<uint64_t>(), 8);
            return;
        case PlistObjectKind::Real:
            appendReal(bytes, object.value->get<double>());
            return;
        case PlistObjectKind::Data: {
            const auto& data = object.value->get_binary();
            appendCounted(bytes, 0x40, data.size());
            bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
            return;
        }
        }
    }

    size_t m_maxNesting;
    std::vector<PlistObject> m_objects;
    std::vector<uint64_t> m_refs;
    // Texts are referred to where they are (in the value, or among the repaired ones).
    std::deque<std::string> m_repairedTexts;
    std::unordered_map<std::string_view, uint64_t> m_texts;
    std::unordered_map<std::string_view, uint64_t> m_keys;
    std::unordered_map<uint64_t, uint64_t> m_flags;
    std::unordered_map<uint64_t, uint64_t> m_integers;
    std::unordered_map<uint64_t, uint64_t> m_wideUnsigned;
    std::unordered_map<uint64_t, uint64_t> m_reals;
};

} // namespace

std::optional<std::string> writeBinaryPlist(const Value& value, size_t maxNesting, const Value* extraTopLevel) {
    return BinaryPlistWriter(maxNesting).write(value, extraTopLevel);
}

} // namespace kit::detail
