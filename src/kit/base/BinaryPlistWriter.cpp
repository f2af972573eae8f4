/*
 * Turns a Value into the bytes of a binary property list. Adding walks the value depth first,
 * enters its parts in one object table and records each container's members as numbers in a shared
 * list of references; equal texts, numbers and flags share an object, containers and data do not.
 * Writing then renumbers what the top object reaches and puts out the objects, the offset table
 * and the trailer. Several values can be added before writing, a later one holding earlier ones
 * through reference(). A null, a NUL byte in a text or too deep nesting makes adding fail with
 * nullopt.
 */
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
    // Highest byte first: 0x1234 in 2 bytes gives 12 34. Bytes above `size` are dropped, so the
    // caller must pick a size that holds the number.
    for (size_t shift = size * 8; shift > 0; shift -= 8) {
        bytes += static_cast<char>((number >> (shift - 8)) & 0xFF);
    }
}

size_t log2OfSize(size_t size) {
    return static_cast<size_t>(std::countr_zero(size));
}

void appendInteger(std::string& bytes, uint64_t bits) {
    // An integer's marker holds the logarithm of its size, so 3 bytes cannot be expressed and
    // widen to 4: 70000 becomes 12 00 01 11 70. A negative number arrives with its top bit set and
    // so takes 8 bytes.
    size_t size = neededBytes(bits) == 3 ? 4 : neededBytes(bits);
    bytes += static_cast<char>(0x10 | log2OfSize(size));
    appendBigEndian(bytes, bits, size);
}

// The marker of a counted object; counts from 15 on follow it as an integer object.
void appendCounted(std::string& bytes, uint8_t marker, uint64_t count) {
    // A low half of 15 means that the count follows, so 15 itself cannot be stored inline: an
    // array of 14 entries gives AE, one of 15 gives AF 10 0F.
    bytes += static_cast<char>(marker | (count < 15 ? count : 0x0F));
    if (count >= 15) {
        appendInteger(bytes, count);
    }
}

void appendReal(std::string& bytes, double number) {
    auto single = static_cast<float>(number);
    // Four bytes are used only when the number survives the round trip through float: 0.5 does,
    // 0.1 does not, and a NaN compares unequal and takes 8 bytes.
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
        // The mask strips the length bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3, 0x07 for
        // 4. For C3 A9 it leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        uint32_t point = size == 1 ? lead : lead & (0xFF >> (size + 1));
        for (size_t k = 1; k < size && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += size;
        if (point >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, whose
            // upper bits give D83D and lower ten bits DE00.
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

// The binary subtype that marks PlistObjectTable::reference (data the app writes has none).
constexpr uint64_t ReferenceSubtype = 0x7A6F7276;

} // namespace

// Packs an object number into 8 bytes, highest first, under the private subtype; numberBinary
// unpacks it and adds no new object for it.
Value PlistObjectTable::reference(uint64_t object) {
    std::vector<uint8_t> bytes(8);
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(object >> (56 - 8 * i));
    }
    return Value::binary(std::move(bytes), ReferenceSubtype);
}

std::optional<uint64_t> PlistObjectTable::add(const Value& value, size_t depth, const Value* extraTopLevel) {
    return extraTopLevel && value.is_object() ? numberDictionary(value, depth, extraTopLevel) : number(value, depth);
}

void PlistObjectTable::reserveMore(size_t objects, size_t references) {
    m_objects.reserve(m_objects.size() + objects);
    m_refs.reserve(m_refs.size() + references);
}

// At most the file's size: every object's marker and count, its references, its texts as UTF-16
// and its data, then the offset table and the trailer.
size_t PlistObjectTable::sizeBound(size_t referenceSize) const {
    size_t kept = 0;
    for (const std::string& bytes : m_kept) {
        kept += bytes.size();
    }
    return 8 + m_objects.size() * (10 + 8) + m_refs.size() * referenceSize + 2 * kept + 32;
}

// The objects reached from `top`, in the order libplist numbers them: a container, then each of
// its entries in turn (a dictionary's key before its value), an object met again keeping its first
// number. A table filled a record at a time holds its records before the lists that hold them;
// this order makes the file the same as had the whole value been added at once.
std::vector<uint32_t> PlistObjectTable::fileOrder(uint64_t top, std::vector<uint32_t>& numbers) const {
    constexpr uint32_t Unnumbered = std::numeric_limits<uint32_t>::max();
    numbers.assign(m_objects.size(), Unnumbered);
    std::vector<uint32_t> order;
    order.reserve(m_objects.size());
    std::vector<uint32_t> waiting{static_cast<uint32_t>(top)};
    while (!waiting.empty()) {
        uint32_t next = waiting.back();
        waiting.pop_back();
        // An object can wait several times, once per reference to it, so the test is made when it
        // is taken off the stack, not when it is put on.
        if (numbers[next] != Unnumbered) {
            continue;
        }
        numbers[next] = static_cast<uint32_t>(order.size());
        order.push_back(next);
        const Object& object = m_objects[next];
        const uint32_t* refs = m_refs.data() + object.refsBegin;
        if (object.kind == Kind::Dictionary) {
            // Pushed last to first, value before key, because the stack hands back the newest: {a:
            // 1, b: 2} comes off as a, 1, b, 2.
            for (size_t i = object.refsCount; i-- > 0;) {
                waiting.push_back(refs[object.refsCount + i]);
                waiting.push_back(refs[i]);
            }
        } else if (object.kind == Kind::Array) {
            for (size_t i = object.refsCount; i-- > 0;) {
                waiting.push_back(refs[i]);
            }
        }
    }
    return order;
}

std::string PlistObjectTable::write(uint64_t top) const {
    std::vector<uint32_t> numbers;
    std::vector<uint32_t> order = fileOrder(top, numbers);
    size_t referenceSize = neededBytes(order.size());
    std::string bytes;
    bytes.reserve(sizeBound(referenceSize));
    bytes = "bplist00";
    std::vector<uint64_t> offsets;
    offsets.reserve(order.size());
    for (uint32_t index : order) {
        offsets.push_back(bytes.size());
        appendObject(bytes, m_objects[index], numbers, referenceSize);
    }
    uint64_t tableOffset = bytes.size();
    // The table starts after every object, so a size that holds its offset holds each object's
    // offset too.
    size_t offsetSize = neededBytes(tableOffset);
    for (uint64_t offset : offsets) {
        appendBigEndian(bytes, offset, offsetSize);
    }
    bytes.append(6, '\0');
    bytes += static_cast<char>(offsetSize);
    bytes += static_cast<char>(referenceSize);
    appendBigEndian(bytes, order.size(), 8);
    // The top object's number: fileOrder numbers `top` first, so it is 0.
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, tableOffset, 8);
    return bytes;
}

// Gives the value (and, first, everything inside it) its object number, in the order libplist
// numbers them: a container, then each of its entries (a dictionary's key before its value).
std::optional<uint64_t> PlistObjectTable::number(const Value& value, size_t depth) {
    // `depth` is 0 at the top and applies to plain values as well: with a limit of 1, [[]] passes
    // but [[1]] is refused, as its 1 sits at depth 2.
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
        return numberShared(m_flags, value.get<bool>() ? 1 : 0, Kind::Flag);
    case Value::value_t::number_integer:
        return numberShared(m_integers, static_cast<uint64_t>(value.get<int64_t>()), Kind::Integer);
    case Value::value_t::number_unsigned: {
        uint64_t bits = value.get<uint64_t>();
        // Numbers up to 2^63 - 1 share their objects with signed ones. Larger ones need their own
        // map, because their bits can equal a negative number's: 2^64 - 1 and -1 are both all
        // ones.
        bool wide = bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        return numberShared(wide ? m_wideUnsigned : m_integers, bits, wide ? Kind::WideUnsigned : Kind::Integer);
    }
    case Value::value_t::number_float:
        return numberShared(m_reals, std::bit_cast<uint64_t>(value.get<double>()), Kind::Real);
    case Value::value_t::binary:
        return numberBinary(value);
    default:
        return std::nullopt;
    }
}

std::optional<uint64_t> PlistObjectTable::numberBinary(const Value& value) {
    const auto& binary = value.get_binary();
    if (!binary.has_subtype() || binary.subtype() != ReferenceSubtype) {
        return add(Object{Kind::Data, 0, keep({reinterpret_cast<const char*>(binary.data()), binary.size()}), 0, 0});
    }
    uint64_t object = 0;
    for (uint8_t byte : binary) {
        object = object << 8 | byte;
    }
    // Refuses a reference that is not 8 bytes long or names a number the table does not hold yet.
    return binary.size() == 8 && object < m_objects.size() ? std::optional<uint64_t>(object) : std::nullopt;
}

std::optional<uint64_t> PlistObjectTable::numberDictionary(const Value& value, size_t depth, const Value* extra) {
    bool plain = extra == nullptr;
    for (const auto& [key, member] : value.items()) {
        if (key.find('\0') != std::string::npos) {
            return std::nullopt;
        }
        plain = plain && isValidUtf8(key);
    }
    if (!plain) {
        return numberEntries(entriesOf(value, extra), depth);
    }
    // The container is added before its members and its block of references is claimed at once, so
    // nested containers put theirs behind it. On failure the objects added so far stay, but the
    // unfinished container's number is not returned.
    uint64_t id = add(Object{Kind::Dictionary, 0, {}, m_refs.size(), value.size()});
    size_t refs = m_refs.size();
    size_t count = value.size();
    m_refs.resize(refs + 2 * count);
    size_t i = 0;
    for (const auto& [key, member] : value.items()) {
        m_refs[refs + i] = static_cast<uint32_t>(numberValidText(key, Kind::Key));
        std::optional<uint64_t> numbered = number(member, depth + 1);
        if (!numbered) {
            return std::nullopt;
        }
        // Keys fill the first half of the block and values the second: with 2 entries from slot
        // 10, keys go to 10 and 11, values to 12 and 13. Slots are reached by index because
        // numbering a member can grow m_refs and move its storage.
        m_refs[refs + count + i++] = static_cast<uint32_t>(*numbered);
    }
    return id;
}

// The entries of a dictionary whose keys need repair, or that takes `extra` entries (which win
// over its own of the same key), in key order. Keys repaired to the same text are one key,
// holding the last value at the first place.
PlistObjectTable::Entries PlistObjectTable::entriesOf(const Value& value, const Value* extra) {
    std::map<std::string, const Value*> sorted;
    for (const auto& [key, member] : value.items()) {
        // Only pointers to the members are kept, so `value` and `extra` must outlive the entries.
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

std::optional<uint64_t> PlistObjectTable::numberEntries(Entries entries, size_t depth) {
    // Uses the same block layout as numberDictionary, keys then values, which fileOrder and
    // appendObject depend on.
    uint64_t id = add(Object{Kind::Dictionary, 0, {}, m_refs.size(), entries.size()});
    size_t refs = m_refs.size();
    m_refs.resize(refs + 2 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        m_refs[refs + i] = static_cast<uint32_t>(numberValidText(entries[i].first, Kind::Key));
        std::optional<uint64_t> member = number(*entries[i].second, depth + 1);
        if (!member) {
            return std::nullopt;
        }
        m_refs[refs + entries.size() + i] = static_cast<uint32_t>(*member);
    }
    return id;
}

std::optional<uint64_t> PlistObjectTable::numberArray(const Value& value, size_t depth) {
    uint64_t id = add(Object{Kind::Array, 0, {}, m_refs.size(), value.size()});
    size_t refs = m_refs.size();
    m_refs.resize(refs + value.size());
    size_t i = 0;
    for (const Value& member : value) {
        std::optional<uint64_t> numbered = number(member, depth + 1);
        if (!numbered) {
            return std::nullopt;
        }
        m_refs[refs + i++] = static_cast<uint32_t>(*numbered);
    }
    return id;
}

std::optional<uint64_t> PlistObjectTable::numberText(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (isValidUtf8(text)) {
        return numberValidText(text, Kind::Text);
    }
    return numberValidText(repairedUtf8(text), Kind::Text);
}

std::string_view PlistObjectTable::keep(std::string_view bytes) {
    // The view points into the stored copy, so strings in m_kept must stay in place and unchanged
    // while the table is in use.
    return m_kept.emplace_back(bytes);
}

uint64_t PlistObjectTable::numberValidText(std::string_view text, Kind kind) {
    // Keys and texts are looked up apart: the same word used as a key and as a value makes two
    // objects.
    auto& ids = kind == Kind::Key ? m_keys : m_texts;
    if (auto found = ids.find(text); found != ids.end()) {
        return found->second;
    }
    std::string_view kept = keep(text);
    uint64_t id = add(Object{kind, 0, kept, 0, 0});
    // The map must hold the kept view, not `text`, which may belong to a temporary such as the
    // repaired copy from numberText.
    ids.emplace(kept, id);
    return id;
}

uint64_t PlistObjectTable::numberShared(std::unordered_map<uint64_t, uint64_t>& ids, uint64_t bits, Kind kind) {
    // The number entered here is the one add gives next, so nothing may be added in between.
    auto [found, added] = ids.try_emplace(bits, m_objects.size());
    if (added) {
        add(Object{kind, bits, {}, 0, 0});
    }
    return found->second;
}

uint64_t PlistObjectTable::add(Object object) {
    m_objects.push_back(object);
    return m_objects.size() - 1;
}

void PlistObjectTable::appendObject(std::string& bytes, const Object& object, const std::vector<uint32_t>& numbers,
                                    size_t referenceSize) const {
    switch (object.kind) {
    case Kind::Dictionary:
    case Kind::Array: {
        bool dictionary = object.kind == Kind::Dictionary;
        appendCounted(bytes, dictionary ? 0xD0 : 0xA0, object.refsCount);
        size_t refs = dictionary ? 2 * object.refsCount : object.refsCount;
        for (size_t i = 0; i < refs; ++i) {
            // Turns a table index into the object's number in the file. Each reference has one,
            // since fileOrder followed the same references.
            appendBigEndian(bytes, numbers[m_refs[object.refsBegin + i]], referenceSize);
        }
        return;
    }
    case Kind::Text:
    case Kind::Key:
        appendText(bytes, object.bytes);
        return;
    case Kind::Flag:
        bytes += object.bits ? '\x09' : '\x08';
        return;
    case Kind::Integer:
        appendInteger(bytes, object.bits);
        return;
    case Kind::WideUnsigned:
        // Written as a 16-byte integer with a zero upper half, since an 8-byte one is read as
        // signed.
        bytes += '\x14';
        appendBigEndian(bytes, 0, 8);
        appendBigEndian(bytes, object.bits, 8);
        return;
    case Kind::Real:
        appendReal(bytes, std::bit_cast<double>(object.bits));
        return;
    case Kind::Data:
        appendCounted(bytes, 0x40, object.bytes.size());
        bytes += object.bytes;
        return;
    }
}

std::optional<std::string> writeBinaryPlist(const Value& value, size_t maxNesting, const Value* extraTopLevel) {
    PlistObjectTable table(maxNesting);
    std::optional<uint64_t> top = table.add(value, 0, extraTopLevel);
    return top ? std::optional<std::string>(table.write(*top)) : std::nullopt;
}

} // namespace kit::detail
