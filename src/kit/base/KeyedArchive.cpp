#include "kit/base/KeyedArchive.h"

#include "kit/base/Files.h"
#include "kit/base/PropertyList.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kit {

namespace {

constexpr const char* ArchiverKey = "$archiver";
constexpr const char* ArchiverName = "ZorvaKeyedArchive";
constexpr const char* VersionKey = "$version";
constexpr int64_t Version = 1;
constexpr const char* ClassKey = "$class";
// encodeValue's marks: null, and a dictionary whose own keys begin with "$" (so that they cannot
// be mistaken for marks).
constexpr const char* NullKey = "$null";
constexpr const char* DictionaryKey = "$dict";

bool hasMarkedKey(const Value& object) {
    for (const auto& [key, member] : object.items()) {
        if (!key.empty() && key[0] == '$') {
            return true;
        }
    }
    return false;
}

Value markedValue(const Value& value) {
    if (value.is_null() || value.is_discarded()) {
        return Value{{NullKey, true}};
    }
    if (value.is_array()) {
        Value array = Value::array();
        for (const Value& member : value) {
            array.push_back(markedValue(member));
        }
        return array;
    }
    if (value.is_object()) {
        Value object = Value::object();
        for (const auto& [key, member] : value.items()) {
            object[key] = markedValue(member);
        }
        return hasMarkedKey(value) ? Value{{DictionaryKey, std::move(object)}} : object;
    }
    return value;
}

// A NaN or an infinity is never a number the app wrote on purpose (no price, count or time is
// one); one found in a file is a damaged value and reads as absent.
bool isDamagedNumber(const Value& stored) {
    return stored.is_number_float() && !std::isfinite(stored.get<double>());
}

Value unmarkedValue(const Value& stored) {
    if (isDamagedNumber(stored)) {
        return Value();
    }
    if (stored.is_array()) {
        Value array = Value::array();
        for (const Value& member : stored) {
            array.push_back(unmarkedValue(member));
        }
        return array;
    }
    if (!stored.is_object()) {
        return stored;
    }
    if (stored.size() == 1 && stored.contains(NullKey)) {
        return Value();
    }
    const Value& members = stored.size() == 1 && stored.contains(DictionaryKey) && stored[DictionaryKey].is_object()
                               ? stored[DictionaryKey]
                               : stored;
    Value object = Value::object();
    for (const auto& [key, member] : members.items()) {
        object[key] = unmarkedValue(member);
    }
    return object;
}

Value storedRecord(const Archivable& object) {
    ArchiveWriter writer;
    object.encodeWithArchive(writer);
    Value fields = writer.takeFields();
    fields[ClassKey] = object.archiveClassName();
    return fields;
}

Value storedRecords(const std::vector<const Archivable*>& objects) {
    Value list = Value::array();
    for (const Archivable* object : objects) {
        if (object != nullptr) {
            list.push_back(storedRecord(*object));
        }
    }
    return list;
}

bool isRecordOf(const Value& stored, std::string_view className) {
    if (!stored.is_object()) {
        return false;
    }
    auto name = stored.find(ClassKey);
    return name != stored.end() && name->is_string() && name->get_ref<const std::string&>() == className;
}

std::vector<const Value*> recordsOf(const Value& list, std::string_view className) {
    std::vector<const Value*> records;
    if (list.is_array()) {
        for (const Value& stored : list) {
            if (isRecordOf(stored, className)) {
                records.push_back(&stored);
            }
        }
    }
    return records;
}

} // namespace

ArchiveWriter::ArchiveWriter() : m_fields(std::make_unique<Value>(Value::object())) {}

ArchiveWriter::~ArchiveWriter() = default;

Value ArchiveWriter::takeFields() {
    Value fields = std::move(*m_fields);
    *m_fields = Value::object();
    return fields;
}

void ArchiveWriter::encodeInteger(const std::string& key, int64_t value) {
    (*m_fields)[key] = value;
}

void ArchiveWriter::encodeDouble(const std::string& key, double value) {
    (*m_fields)[key] = value;
}

void ArchiveWriter::encodeFloat(const std::string& key, float value) {
    (*m_fields)[key] = static_cast<double>(value);
}

void ArchiveWriter::encodeBool(const std::string& key, bool value) {
    (*m_fields)[key] = value;
}

void ArchiveWriter::encodeText(const std::string& key, const std::string& value) {
    (*m_fields)[key] = value;
}

void ArchiveWriter::encodeData(const std::string& key, const std::string& bytes) {
    (*m_fields)[key] = Value::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void ArchiveWriter::encodeObject(const std::string& key, const Archivable& object) {
    (*m_fields)[key] = storedRecord(object);
}

void ArchiveWriter::encodeValue(const std::string& key, const Value& value) {
    (*m_fields)[key] = markedValue(value);
}

void ArchiveWriter::encodeArchivables(const std::string& key, const std::vector<const Archivable*>& objects) {
    (*m_fields)[key] = storedRecords(objects);
}

void ArchiveWriter::encodeListsOfArchivables(const std::string& key,
                                             const std::vector<std::vector<const Archivable*>>& lists) {
    Value stored = Value::array();
    for (const auto& list : lists) {
        stored.push_back(storedRecords(list));
    }
    (*m_fields)[key] = std::move(stored);
}

const Value* ArchiveReader::find(const std::string& key) const {
    if (m_fields == nullptr || !m_fields->is_object()) {
        return nullptr;
    }
    auto found = m_fields->find(key);
    return found != m_fields->end() && !isDamagedNumber(*found) ? &*found : nullptr;
}

int64_t ArchiveReader::decodeInteger(const std::string& key, int64_t fallback) const {
    const Value* stored = find(key);
    return stored ? integerOf(*stored).value_or(fallback) : fallback;
}

double ArchiveReader::decodeDouble(const std::string& key, double fallback) const {
    const Value* stored = find(key);
    return stored ? doubleOf(*stored).value_or(fallback) : fallback;
}

float ArchiveReader::decodeFloat(const std::string& key, float fallback) const {
    return static_cast<float>(decodeDouble(key, fallback));
}

bool ArchiveReader::decodeBool(const std::string& key, bool fallback) const {
    const Value* stored = find(key);
    return stored ? flagOf(*stored).value_or(fallback) : fallback;
}

std::string ArchiveReader::decodeText(const std::string& key, const std::string& fallback) const {
    const Value* stored = find(key);
    return stored ? textOf(*stored).value_or(fallback) : fallback;
}

std::string ArchiveReader::decodeData(const std::string& key) const {
    const Value* stored = find(key);
    if (stored == nullptr || !stored->is_binary()) {
        return {};
    }
    const auto& bytes = stored->get_binary();
    return std::string(bytes.begin(), bytes.end());
}

bool ArchiveReader::containsKey(const std::string& key) const {
    return find(key) != nullptr;
}

std::optional<Value> ArchiveReader::decodeValue(const std::string& key) const {
    const Value* stored = find(key);
    return stored ? std::optional<Value>(unmarkedValue(*stored)) : std::nullopt;
}

const Value* ArchiveReader::storedObject(const std::string& key, std::string_view className) const {
    const Value* stored = find(key);
    return stored && isRecordOf(*stored, className) ? stored : nullptr;
}

std::vector<const Value*> ArchiveReader::storedObjectList(const std::string& key, std::string_view className) const {
    const Value* stored = find(key);
    return stored ? recordsOf(*stored, className) : std::vector<const Value*>();
}

std::vector<std::vector<const Value*>> ArchiveReader::storedListOfObjectLists(const std::string& key,
                                                                              std::string_view className) const {
    std::vector<std::vector<const Value*>> lists;
    const Value* stored = find(key);
    if (stored && stored->is_array()) {
        for (const Value& list : *stored) {
            if (list.is_array()) {
                lists.push_back(recordsOf(list, className));
            }
        }
    }
    return lists;
}

std::optional<std::string> archivedDataWithTopLevel(const ArchiveWriter& topLevel) {
    return serializeBinaryPropertyListAdding(topLevel.fields(),
                                             Value{{ArchiverKey, ArchiverName}, {VersionKey, Version}});
}

std::optional<KeyedArchive> KeyedArchive::fromData(std::string_view bytes) {
    std::optional<Value> top = parsePropertyList(bytes);
    if (!top || !top->is_object() || top->value(ArchiverKey, Value()) != ArchiverName ||
        integerOf(top->value(VersionKey, Value())) != Version) {
        return std::nullopt;
    }
    return KeyedArchive(std::make_shared<const Value>(std::move(*top)));
}

std::optional<KeyedArchive> KeyedArchive::fromFile(const std::filesystem::path& path) {
    std::optional<Bytes> bytes = readFile(path);
    return bytes ? fromData(*bytes) : std::nullopt;
}

namespace detail {

bool writeArchiveFile(const std::filesystem::path& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes);
}

} // namespace detail

std::optional<std::string> archivedData(const Archivable& object) {
    ArchiveWriter root;
    root.encodeObject(ArchiveRootKey, object);
    return archivedDataWithTopLevel(root);
}

std::optional<std::string> archivedDataOfValue(const Value& value) {
    ArchiveWriter root;
    root.encodeValue(ArchiveRootKey, value);
    return archivedDataWithTopLevel(root);
}

std::optional<Value> unarchiveValue(std::string_view bytes) {
    auto archive = KeyedArchive::fromData(bytes);
    return archive ? archive->topLevel().decodeValue(ArchiveRootKey) : std::nullopt;
}

bool archiveRootObjectToFile(const Archivable& object, const std::filesystem::path& path) {
    std::optional<std::string> bytes = archivedData(object);
    return bytes && detail::writeArchiveFile(path, *bytes);
}

bool archiveRootValueToFile(const Value& value, const std::filesystem::path& path) {
    std::optional<std::string> bytes = archivedDataOfValue(value);
    return bytes && detail::writeArchiveFile(path, *bytes);
}

std::optional<Value> unarchiveValueWithFile(const std::filesystem::path& path) {
    std::optional<Bytes> bytes = readFile(path);
    return bytes ? unarchiveValue(*bytes) : std::nullopt;
}

} // namespace kit
