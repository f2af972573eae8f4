#pragma once
// The binary property-list writer behind serializePropertyList and the keyed archives: a table that
// numbers objects as values are added to it, and writes them out in that order, so time and memory
// grow in proportion to the value. Equal texts, keys, numbers and flags are written once and
// referred to from every place that holds them; data, arrays and dictionaries are written once per
// place. The table keeps its own copy of what it writes, so a large archive can be added a record
// at a time and each record's fields let go at once. The same value always gives the same bytes,
// the layout libplist gives a value without repeated data.

#include "kit/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit::detail {

// libplist parses and frees nested containers recursively and overflows the stack on files nested
// a hundred thousand deep; no list the app writes comes near this.
inline constexpr size_t MaxPlistNesting = 512;

class PlistObjectTable {
public:
    explicit PlistObjectTable(size_t maxNesting) : m_maxNesting(maxNesting) {}

    // Numbers `value`, standing `depth` levels below the top of the file, and everything in it;
    // returns its object number. nullopt when the value holds JSON null, a text or key with a NUL
    // character, or reaches deeper than the table's nesting limit. Invalid UTF-8 in texts and keys
    // is repaired (repairedUtf8). The members of `extraTopLevel` are numbered as members of the
    // dictionary `value`, in their key order, as though they had been added to it.
    std::optional<uint64_t> add(const Value& value, size_t depth, const Value* extraTopLevel = nullptr);

    // The file of the objects reached from `top`, with `top` as its root.
    std::string write(uint64_t top) const;

    // Makes room for `objects` more objects holding `references` more references in all, so that
    // adding a long list of like records grows the table once.
    void reserveMore(size_t objects, size_t references);
    size_t objectCount() const { return m_objects.size(); }
    size_t referenceCount() const { return m_refs.size(); }

    // A stand-in for an object this table numbered before: placed inside a value given to add(), it
    // is written as a reference to that object.
    static Value reference(uint64_t object);

private:
    enum class Kind : uint8_t { Dictionary, Array, Text, Key, Flag, Integer, WideUnsigned, Real, Data };

    // One object of the file, in the order it is written. Texts and data point at the table's own
    // copy; numbers and flags hold their bits.
    struct Object {
        Kind kind;
        uint64_t bits = 0;
        std::string_view bytes;
        size_t refsBegin = 0;
        size_t refsCount = 0;
    };
    using Entries = std::vector<std::pair<std::string, const Value*>>;

    std::optional<uint64_t> number(const Value& value, size_t depth);
    std::optional<uint64_t> numberDictionary(const Value& value, size_t depth, const Value* extra = nullptr);
    static Entries entriesOf(const Value& value, const Value* extra);
    std::optional<uint64_t> numberEntries(Entries entries, size_t depth);
    std::optional<uint64_t> numberArray(const Value& value, size_t depth);
    std::optional<uint64_t> numberBinary(const Value& value);
    std::optional<uint64_t> numberText(const std::string& text);
    std::string_view keep(std::string_view bytes);
    uint64_t numberValidText(std::string_view text, Kind kind);
    uint64_t numberShared(std::unordered_map<uint64_t, uint64_t>& ids, uint64_t bits, Kind kind);
    uint64_t add(Object object);
    size_t sizeBound(size_t referenceSize) const;
    std::vector<uint32_t> fileOrder(uint64_t top, std::vector<uint32_t>& numbers) const;
    void appendObject(std::string& bytes, const Object& object, const std::vector<uint32_t>& numbers,
                      size_t referenceSize) const;

    size_t m_maxNesting;
    std::vector<Object> m_objects;
    // Object numbers stay below 2^32: the table's own memory would run out long before.
    std::vector<uint32_t> m_refs;
    std::deque<std::string> m_kept;
    std::unordered_map<std::string_view, uint64_t> m_texts;
    std::unordered_map<std::string_view, uint64_t> m_keys;
    std::unordered_map<uint64_t, uint64_t> m_flags;
    std::unordered_map<uint64_t, uint64_t> m_integers;
    std::unordered_map<uint64_t, uint64_t> m_wideUnsigned;
    std::unordered_map<uint64_t, uint64_t> m_reals;
};

// One value as a whole file: PlistObjectTable::add of `value` at the top, then write.
std::optional<std::string> writeBinaryPlist(const Value& value, size_t maxNesting,
                                            const Value* extraTopLevel = nullptr);

} // namespace kit::detail
