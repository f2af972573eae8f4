#include "kit/base/PropertyList.h"

#include "kit/base/BinaryPlistWriter.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <plist/plist.h>
#include <vector>

namespace kit {

namespace {

using detail::MaxPlistNesting;
// A binary list may refer to one object from many places, and libplist (then the reader) copies
// it for each: a few hundred bytes of containers that each hold the next one twice expand to
// billions of objects. What a file may expand to is bounded by its size; a list written by the app
// shares only equal texts and numbers and stays far below these.
constexpr uint64_t ExpandedObjectsPerByte = 8;
constexpr uint64_t ExpandedObjectsAtLeast = 4096;
constexpr uint64_t ExpandedBytesPerByte = 64;
constexpr uint64_t ExpandedBytesAtLeast = 1 << 20;
// Property-list dates count seconds from 2001-01-01, ours from 1970-01-01.
constexpr double ReferenceDateOffset = 978307200.0;

struct NodeFree {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

uint64_t readBigEndian(const unsigned char* bytes, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Checks a binary list's object graph before libplist sees it: every reference inside the file,
// no cycles, no deeper nesting than MaxPlistNesting, plain texts as keys, and a bounded size once every
// shared object is copied where it is referred to. Walks without recursion.
class BinaryNestingCheck {
public:
    explicit BinaryNestingCheck(std::string_view bytes)
        : m_bytes(reinterpret_cast<const unsigned char*>(bytes.data())), m_size(bytes.size()) {}

    bool passes() {
        constexpr size_t HeaderSize = 8;
        constexpr size_t TrailerSize = 32;
        if (m_size < HeaderSize + TrailerSize) {
            return false;
        }
        const unsigned char* trailer = m_bytes + m_size - TrailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_objectCount = readBigEndian(trailer + 8, 8);
        uint64_t top = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        m_objectsEnd = m_size - TrailerSize;
        m_objectBudget = std::max(ExpandedObjectsAtLeast, m_size * ExpandedObjectsPerByte);
        m_byteBudget = std::max(ExpandedBytesAtLeast, m_size * ExpandedBytesPerByte);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 ||
            m_tableOffset < HeaderSize || m_tableOffset >= m_objectsEnd || m_objectCount == 0 ||
            m_objectCount > (m_objectsEnd - m_tableOffset) / m_offsetSize || top >= m_objectCount) {
            return false;
        }
        return walkFrom(top);
    }

private:
    // What an object becomes once every reference inside it is copied out: objects, and bytes of
    // texts and data.
    struct Expansion {
        uint64_t objects = 0;
        uint64_t bytes = 0;
    };

    struct Frame {
        uint64_t object;
        size_t referencesAt;
        uint64_t referenceCount;
        uint64_t next;
        uint64_t keyCount;
        uint32_t height;
        Expansion expansion;
    };

    enum : uint8_t { Unvisited, Open, Done };

    bool walkFrom(uint64_t top) {
        m_state.assign(m_objectCount, Unvisited);
        m_height.assign(m_objectCount, 0);
        m_expansion.assign(m_objectCount, Expansion{});
        std::vector<Frame> path;
        if (!enter(top, path)) {
            return false;
        }
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.next == frame.referenceCount) {
                uint32_t height = frame.height + 1;
                Expansion expansion = frame.expansion;
                m_state[frame.object] = Done;
                m_height[frame.object] = height;
                m_expansion[frame.object] = expansion;
                path.pop_back();
                if (!path.empty()) {
                    path.back().height = std::max(path.back().height, height);
                    if (!addExpansion(path.back().expansion, expansion)) {
                        return false;
                    }
                }
                continue;
            }
            uint64_t child =
                readBigEndian(m_bytes + frame.referencesAt + frame.next * m_referenceSize, m_referenceSize);
            bool isKey = frame.next < frame.keyCount;
            ++frame.next;
            if (child >= m_objectCount || m_state[child] == Open || (isKey && !isPlainKey(child))) {
                return false;
            }
            if (m_state[child] == Done) {
                if (path.size() + m_height[child] > MaxPlistNesting) {
                    return false;
                }
                frame.height = std::max(frame.height, m_height[child]);
                if (!addExpansion(frame.expansion, m_expansion[child])) {
                    return false;
                }
                continue;
            }
            if (!enter(child, path)) {
                return false;
            }
            if (m_state[child] == Done && !addExpansion(path.back().expansion, m_expansion[child])) {
                return false;
            }
        }
        return true;
    }

    // Adds a child's expansion to its container's; false once either goes over the file's budget.
    bool addExpansion(Expansion& into, const Expansion& child) const {
        into.objects = std::min(into.objects + child.objects, m_objectBudget + 1);
        into.bytes = std::min(into.bytes + child.bytes, m_byteBudget + 1);
        return into.objects <= m_objectBudget && into.bytes <= m_byteBudget;
    }

    // The bytes a leaf's copy holds: the characters of a text, the bytes of data, a number's 8.
    uint64_t leafBytes(size_t offset) const {
        unsigned kind = m_bytes[offset] >> 4;
        if (kind != 0x4 && kind != 0x5 && kind != 0x6) {
            return 8;
        }
        auto counted = countAt(offset);
        uint64_t count = counted ? std::min<uint64_t>(counted->first, m_size) : m_size;
        return kind == 0x6 ? count * 2 : count;
    }

    std::optional<uint64_t> offsetOf(uint64_t object) const {
        uint64_t offset = readBigEndian(m_bytes + m_tableOffset + object * m_offsetSize, m_offsetSize);
        return offset >= 8 && offset < m_objectsEnd ? std::optional(offset) : std::nullopt;
    }

    // The count in an object's marker (or in the integer after it) and where its contents start.
    std::optional<std::pair<uint64_t, size_t>> countAt(size_t offset) const {
        uint64_t count = m_bytes[offset] & 0x0F;
        size_t at = offset + 1;
        if (count == 0x0F) {
            if (at >= m_objectsEnd || (m_bytes[at] >> 4) != 0x1 || (m_bytes[at] & 0x0F) > 3) {
                return std::nullopt;
            }
            size_t countSize = size_t{1} << (m_bytes[at] & 0x0F);
            if (m_objectsEnd - at - 1 < countSize) {
                return std::nullopt;
            }
            count = readBigEndian(m_bytes + at + 1, countSize);
            at += 1 + countSize;
        }
        return std::pair(count, at);
    }

    // libplist aborts on a dictionary key holding a NUL character, so such files are refused here.
    bool isPlainKey(uint64_t object) const {
        std::optional<uint64_t> offset = offsetOf(object);
        if (!offset) {
            return false;
        }
        unsigned kind = m_bytes[*offset] >> 4;
        auto counted = countAt(*offset);
        if ((kind != 0x5 && kind != 0x6) || !counted) {
            return false;
        }
        auto [count, at] = *counted;
        size_t unit = kind == 0x6 ? 2 : 1;
        if (at > m_objectsEnd || count > (m_objectsEnd - at) / unit) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const unsigned char* character = m_bytes + at + i * unit;
            if (character[0] == 0 && (unit == 1 || character[1] == 0)) {
                return false;
            }
        }
        return true;
    }

    // Pushes a container onto the path; marks anything else as a finished leaf.
    bool enter(uint64_t object, std::vector<Frame>& path) {
        std::optional<uint64_t> offset = offsetOf(object);
        if (!offset) {
            return false;
        }
        unsigned kind = m_bytes[*offset] >> 4;
        bool container = kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
        if (!container) {
            m_state[object] = Done;
            m_expansion[object] = Expansion{1, leafBytes(*offset)};
            return true;
        }
        auto counted = countAt(*offset);
        if (!counted) {
            return false;
        }
        auto [count, at] = *counted;
        uint64_t perEntry = kind == 0xD ? 2 : 1;
        if (count > (m_objectsEnd - std::min<size_t>(at, m_objectsEnd)) / m_referenceSize / perEntry) {
            return false;
        }
        if (path.size() + 1 > MaxPlistNesting) {
            return false;
        }
        m_state[object] = Open;
        path.push_back(Frame{object, at, count * perEntry, 0, kind == 0xD ? count : 0, 0, Expansion{1, 0}});
        return true;
    }

    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_offsetSize = 0;
    size_t m_referenceSize = 0;
    uint64_t m_objectCount = 0;
    uint64_t m_tableOffset = 0;
    uint64_t m_objectsEnd = 0;
    uint64_t m_objectBudget = 0;
    uint64_t m_byteBudget = 0;
    std::vector<uint8_t> m_state;
    std::vector<uint32_t> m_height;
    std::vector<Expansion> m_expansion;
};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Counts open <array> and <dict> tags; comments and CDATA are not told apart, which can only make
// the check stricter.
bool xmlNestingWithinLimit(std::string_view text) {
    size_t depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::string_view rest = text.substr(at + 1);
        bool closing = startsWith(rest, "/");
        if (closing) {
            rest.remove_prefix(1);
        }
        size_t nameSize = startsWith(rest, "array") ? 5 : startsWith(rest, "dict") ? 4 : 0;
        if (nameSize == 0 ||
            (rest.size() > nameSize && rest[nameSize] != '>' && rest[nameSize] != '/' && rest[nameSize] != ' ' &&
             rest[nameSize] != '\t' && rest[nameSize] != '\n' && rest[nameSize] != '\r')) {
            continue;
        }
        size_t end = rest.find('>');
        bool empty = end != std::string_view::npos && end > 0 && rest[end - 1] == '/';
        if (closing) {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (!empty && ++depth > MaxPlistNesting) {
            return false;
        }
    }
    return true;
}

// libplist's XML reader accepts a file cut short as long as its open tags were complete; a whole
// file ends with the closing plist tag.
bool xmlEndsWhole(std::string_view text) {
    size_t end = text.find_last_not_of(std::string_view(" \t\r\n\0", 5));
    return end != std::string_view::npos &&
           startsWith(text.substr(0, end + 1).substr(end + 1 >= 8 ? end + 1 - 8 : 0), "</plist>");
}

// libplist stores every integer as 64 unsigned bits and remembers only internally whether a value
// above INT64_MAX was written unsigned; its XML form still tells.
bool isNegativeInteger(plist_t node) {
    char* xml = nullptr;
    uint32_t size = 0;
    plist_to_xml(node, &xml, &size);
    if (xml == nullptr) {
        return true;
    }
    bool negative = std::string_view(xml, size).find("<integer>-") != std::string_view::npos;
    plist_to_xml_free(xml);
    return negative;
}

std::optional<Value> valueOfNode(plist_t node, size_t depth);

std::optional<Value> objectOfDict(plist_t node, size_t depth) {
    Value object = Value::object();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (iterator == nullptr) {
        return std::nullopt;
    }
    bool complete = true;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
        if (item == nullptr) {
            break;
        }
        std::optional<Value> member = valueOfNode(item, depth + 1);
        if (!member || key == nullptr) {
            complete = false;
            break;
        }
        object[repairedUtf8(key)] = std::move(*member);
    }
    std::free(iterator);
    return complete ? std::optional<Value>(std::move(object)) : std::nullopt;
}

std::optional<Value> arrayOfNode(plist_t node, size_t depth) {
    Value array = Value::array();
    uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        std::optional<Value> item = valueOfNode(plist_array_get_item(node, i), depth + 1);
        if (!item) {
            return std::nullopt;
        }
        array.push_back(std::move(*item));
    }
    return array;
}

std::optional<Value> valueOfNode(plist_t node, size_t depth) {
    if (node == nullptr || depth > MaxPlistNesting) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return objectOfDict(node, depth);
    case PLIST_ARRAY:
        return arrayOfNode(node, depth);
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        std::string read = text ? std::string(text, length) : std::string();
        // The writer cannot write a text holding NUL, so a list with one could not be written back.
        if (read.find('\0') != std::string::npos) {
            return std::nullopt;
        }
        return Value(repairedUtf8(read));
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        if (bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) && !isNegativeInteger(node)) {
            return Value(bits);
        }
        return Value(static_cast<int64_t>(bits));
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return Value(uid);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        // A NaN's sign and payload mean nothing and the XML form keeps neither: every NaN is read as the
        // one quiet NaN, so a value reads back alike from either form.
        return Value(std::isnan(number) ? std::numeric_limits<double>::quiet_NaN() : number);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* begin = reinterpret_cast<const uint8_t*>(bytes);
        return Value::binary(bytes ? std::vector<uint8_t>(begin, begin + length) : std::vector<uint8_t>());
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Value(static_cast<double>(seconds) + microseconds / 1e6 + ReferenceDateOffset);
    }
    default:
        return std::nullopt;
    }
}

Node stringNode(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        return nullptr;
    }
    return Node(plist_new_string(repairedUtf8(text).c_str()));
}

// libplist offers no way to make an integer above INT64_MAX that it writes unsigned, except
// through its own XML reader.
Node unsignedNode(uint64_t number) {
    std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(number) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    return Node(node);
}

Node nodeOfValue(const Value& value, size_t depth) {
    if (depth > MaxPlistNesting) {
        return nullptr;
    }
    switch (value.type()) {
    case Value::value_t::object: {
        Node dict(plist_new_dict());
        for (const auto& [key, member] : value.items()) {
            Node item = nodeOfValue(member, depth + 1);
            if (!item || key.find('\0') != std::string::npos) {
                return nullptr;
            }
            plist_dict_set_item(dict.get(), repairedUtf8(key).c_str(), item.release());
        }
        return dict;
    }
    case Value::value_t::array: {
        Node array(plist_new_array());
        for (const Value& member : value) {
            Node item = nodeOfValue(member, depth + 1);
            if (!item) {
                return nullptr;
            }
            plist_array_append_item(array.get(), item.release());
        }
        return array;
    }
    case Value::value_t::string:
        return stringNode(value.get_ref<const std::string&>());
    case Value::value_t::boolean:
        return Node(plist_new_bool(value.get<bool>() ? 1 : 0));
    case Value::value_t::number_integer:
        return Node(plist_new_uint(static_cast<uint64_t>(value.get<int64_t>())));
    case Value::value_t::number_unsigned: {
        uint64_t number = value.get<uint64_t>();
        return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? unsignedNode(number)
                                                                                   : Node(plist_new_uint(number));
    }
    case Value::value_t::number_float:
        return Node(plist_new_real(value.get<double>()));
    case Value::value_t::binary: {
        const auto& bytes = value.get_binary();
        static const char empty = 0;
        const char* data = bytes.empty() ? &empty : reinterpret_cast<const char*>(bytes.data());
        return Node(plist_new_data(data, bytes.size()));
    }
    default:
        return nullptr;
    }
}

// For each real of `value`, in the order the XML writer writes them, whether it is -0.0.
void noteNegativeZeros(const Value& value, std::vector<bool>& reals) {
    if (value.is_number_float()) {
        double number = value.get<double>();
        reals.push_back(number == 0 && std::signbit(number));
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            noteNegativeZeros(member, reals);
        }
    } else if (value.is_array()) {
        for (const Value& member : value) {
            noteNegativeZeros(member, reals);
        }
    }
}

// libplist writes -0.0 as "0.0", which reads back as 0.0. Texts, keys and data never hold a raw
// "<real>" (the writer escapes "<"), so the k-th "<real>" of the text is the k-th real of the value.
void keepNegativeZeros(const Value& value, std::string& xml) {
    std::vector<bool> reals;
    noteNegativeZeros(value, reals);
    if (std::find(reals.begin(), reals.end(), true) == reals.end()) {
        return;
    }
    constexpr std::string_view Open = "<real>";
    constexpr std::string_view Close = "</real>";
    size_t at = 0;
    for (bool negativeZero : reals) {
        at = xml.find(Open, at);
        if (at == std::string::npos) {
            return;
        }
        at += Open.size();
        size_t end = xml.find(Close, at);
        if (end == std::string::npos) {
            return;
        }
        if (negativeZero) {
            xml.replace(at, end - at, "-0.0");
        }
    }
}

} // namespace

std::optional<Value> parsePropertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    auto size = static_cast<uint32_t>(bytes.size());
    plist_t root = nullptr;
    if (plist_is_binary(bytes.data(), size)) {
        if (!BinaryNestingCheck(bytes).passes()) {
            return std::nullopt;
        }
        plist_from_bin(bytes.data(), size, &root);
    } else {
        if (!xmlEndsWhole(bytes) || !xmlNestingWithinLimit(bytes)) {
            return std::nullopt;
        }
        plist_from_xml(bytes.data(), size, &root);
    }
    Node owner(root);
    try {
        return valueOfNode(root, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Value> readPropertyList(const std::filesystem::path& path) {
    std::optional<Bytes> bytes = readFile(path);
    return bytes ? parsePropertyList(*bytes) : std::nullopt;
}

std::optional<std::string> serializePropertyList(const Value& value, PropertyListFormat format) {
    if (format == PropertyListFormat::Binary) {
        try {
            return detail::writeBinaryPlist(value, MaxPlistNesting);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    Node root;
    try {
        root = nodeOfValue(value, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!root) {
        return std::nullopt;
    }
    char* buffer = nullptr;
    uint32_t size = 0;
    std::optional<std::string> bytes;
    plist_to_xml(root.get(), &buffer, &size);
    if (buffer != nullptr) {
        bytes.emplace(buffer, size);
        plist_to_xml_free(buffer);
        keepNegativeZeros(value, *bytes);
    }
    return bytes;
}

std::optional<std::string> serializeBinaryPropertyListAdding(const Value& value, const Value& extraTopLevel) {
    if (!value.is_object() || !extraTopLevel.is_object()) {
        return std::nullopt;
    }
    try {
        return detail::writeBinaryPlist(value, MaxPlistNesting, &extraTopLevel);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool writePropertyList(const std::filesystem::path& path, const Value& value, PropertyListFormat format) {
    std::optional<std::string> bytes = serializePropertyList(value, format);
    return bytes && writeFileAtomically(path, *bytes);
}

} // namespace kit
