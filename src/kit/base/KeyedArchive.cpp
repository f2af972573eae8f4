/*
 * Turns objects into binary property lists and back. An object encodes itself into an
 * ArchiveWriter, which gathers its fields as a JSON object; nested objects get writers of their
 * own. In an archive started with forArchive(), all these writers share one numbering table: each
 * finished record is added to it and only a reference stays in its parent.
 * archivedDataWithTopLevel adds the top level last, with the archive's name and version, which
 * KeyedArchive::fromData checks before ArchiveReader looks up any field. Reading is lenient: a
 * missing, damaged or unfitting value gives a fallback or is left out.
 */
#include "kit/base/KeyedArchive.h"

#include "kit/base/BinaryPlistWriter.h"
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

// Looks only at the object's own keys; markedValue calls it again for each nested object.
bool hasMarkedKey(const Value& object) {
    for (const auto& [key, member] : object.items()) {
        if (!key.empty() && key[0] == '$') {
            return true;
        }
    }
    return false;
}

// Rebuilds the value with its marks, from the inside out: {"$x": null} becomes {"$dict": {"$x":
// {"$null": true}}}. Even an object that looks like a mark survives: {"$null": true} is stored
// inside "$dict" and comes back as an object, not as null.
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

// Undoes markedValue. A damaged number inside an array becomes null and not a gap, so the members
// after it keep their positions.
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
    // Only a lone "$dict" holding an object is unwrapped. The keys inside it are taken literally,
    // and just their values are searched for marks. contains() has to come first, because reading
    // a missing key of a constant object with [] is undefined.
    const Value& members = stored.size() == 1 && stored.contains(DictionaryKey) && stored[DictionaryKey].is_object()
                               ? stored[DictionaryKey]
                               : stored;
    Value object = Value::object();
    for (const auto& [key, member] : members.items()) {
        object[key] = unmarkedValue(member);
    }
    return object;
}

// The class name stored by storedRecord has to match exactly.
bool isRecordOf(const Value& stored, std::string_view className) {
    if (!stored.is_object()) {
        return false;
    }
    auto name = stored.find(ClassKey);
    return name != stored.end() && name->is_string() && name->get_ref<const std::string&>() == className;
}

// The pointers lead into `list` and are valid only as long as it is. Members of another class are
// skipped, so positions may differ from those stored.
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

// Shared by the writers of one archive, so that records at every depth are numbered in the same
// table.
struct ArchiveWriter::Numbering {
    detail::PlistObjectTable table{detail::MaxPlistNesting};
    // Once set it stays set: one record that could not be added makes archivedDataWithTopLevel
    // return nullopt for the whole archive.
    bool failed = false;
};

// A writer made this way has no numbering: nested records stay in its fields as complete values.
ArchiveWriter::ArchiveWriter() : m_fields(std::make_unique<Value>(Value::object())) {}

ArchiveWriter::ArchiveWriter(std::shared_ptr<Numbering> numbering, size_t depth)
    : m_fields(std::make_unique<Value>(Value::object())), m_numbering(std::move(numbering)), m_depth(depth) {}

ArchiveWriter ArchiveWriter::forArchive() {
    return ArchiveWriter(std::make_shared<Numbering>(), 0);
}

// A record's fields, or in an archive being written the stand-in of the record, numbered already.
Value ArchiveWriter::storedRecord(const Archivable& object, size_t depth) const {
    // The nested writer shares the numbering, so records inside this one are added to the table
    // before it, and `fields` already holds their references.
    ArchiveWriter writer(m_numbering, depth);
    object.encodeWithArchive(writer);
    Value fields = writer.takeFields();
    // Set after the object has encoded itself, so a field of the same name cannot replace the
    // class.
    fields[ClassKey] = object.archiveClassName();
    if (!m_numbering) {
        return fields;
    }
    std::optional<uint64_t> numbered = m_numbering->table.add(fields, depth);
    m_numbering->failed = m_numbering->failed || !numbered;
    // The 0 is used only when adding failed; `failed` is set by then, so this reference never
    // reaches a written archive.
    return detail::PlistObjectTable::reference(numbered.value_or(0));
}

Value ArchiveWriter::storedRecords(const std::vector<const Archivable*>& objects, size_t depth) const {
    Value list = Value::array();
    list.get_ref<Value::array_t&>().reserve(objects.size());
    for (const Archivable* object : objects) {
        // Null pointers leave no gap, so the stored list can be shorter than `objects`.
        if (object == nullptr) {
            continue;
        }
        // Taken before each record, so that the differences below give the size of that record
        // alone.
        size_t objectsBefore = m_numbering ? m_numbering->table.objectCount() : 0;
        size_t referencesBefore = m_numbering ? m_numbering->table.referenceCount() : 0;
        list.push_back(storedRecord(*object, depth));
        if (m_numbering && list.size() == 2) {
            // The records of a list are mostly alike: room for the rest at the second one's size
            // (the first also brings the texts and numbers they share).
            size_t left = objects.size() - 2;
            // With 100 objects, and a second record that added 5 objects and 8 references, room is
            // made for 98 * 5 = 490 and 98 * 8 = 784 more. Null pointers still ahead are counted
            // too, so this is an estimate.
            m_numbering->table.reserveMore(left * (m_numbering->table.objectCount() - objectsBefore),
                                           left * (m_numbering->table.referenceCount() - referencesBefore));
        }
    }
    return list;
}

ArchiveWriter::~ArchiveWriter() = default;

// Moves the fields out and leaves an empty object behind, so the writer can still take fields.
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

// Widening to double is exact, so decodeFloat gets the same number back.
void ArchiveWriter::encodeFloat(const std::string& key, float value) {
    (*m_fields)[key] = static_cast<double>(value);
}

void ArchiveWriter::encodeBool(const std::string& key, bool value) {
    (*m_fields)[key] = value;
}

void ArchiveWriter::encodeText(const std::string& key, const std::string& value) {
    (*m_fields)[key] = value;
}

// Stored as binary, not as text; decodeData accepts nothing else.
void ArchiveWriter::encodeData(const std::string& key, const std::string& bytes) {
    (*m_fields)[key] = Value::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The record lies one level below this writer's fields: at depth 1 when the writer is the top
// level.
void ArchiveWriter::encodeObject(const std::string& key, const Archivable& object) {
    (*m_fields)[key] = storedRecord(object, m_depth + 1);
}

// Free-form values need the marks, since they may hold nulls or keys beginning with "$";
// decodeValue removes them again.
void ArchiveWriter::encodeValue(const std::string& key, const Value& value) {
    (*m_fields)[key] = markedValue(value);
}

// Two levels down: in a top-level writer the list is at depth 1 and its records at depth 2.
void ArchiveWriter::encodeArchivables(const std::string& key, const std::vector<const Archivable*>& objects) {
    (*m_fields)[key] = storedRecords(objects, m_depth + 2);
}

// One level more than encodeArchivables, for the inner lists. An empty inner list is stored as an
// empty array.
void ArchiveWriter::encodeListsOfArchivables(const std::string& key,
                                             const std::vector<std::vector<const Archivable*>>& lists) {
    Value stored = Value::array();
    for (const auto& list : lists) {
        stored.push_back(storedRecords(list, m_depth + 3));
    }
    (*m_fields)[key] = std::move(stored);
}

// The lookup behind all decode methods. A damaged number counts as missing here, so decodeDouble
// gives its fallback and containsKey says false.
const Value* ArchiveReader::find(const std::string& key) const {
    if (m_fields == nullptr || !m_fields->is_object()) {
        return nullptr;
    }
    auto found = m_fields->find(key);
    return found != m_fields->end() && !isDamagedNumber(*found) ? &*found : nullptr;
}

// The fallback serves both a missing key and a stored value that integerOf cannot turn into an
// integer. The other number, flag and text methods follow the same pattern.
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

// A stored null comes back as a null Value, while nullopt means that the key is missing or holds a
// damaged number.
std::optional<Value> ArchiveReader::decodeValue(const std::string& key) const {
    const Value* stored = find(key);
    return stored ? std::optional<Value>(unmarkedValue(*stored)) : std::nullopt;
}

// Returns a pointer into the stored fields, not a copy; null also when the record is of another
// class.
const Value* ArchiveReader::storedObject(const std::string& key, std::string_view className) const {
    const Value* stored = find(key);
    return stored && isRecordOf(*stored, className) ? stored : nullptr;
}

std::vector<const Value*> ArchiveReader::storedObjectList(const std::string& key, std::string_view className) const {
    const Value* stored = find(key);
    return stored ? recordsOf(*stored, className) : std::vector<const Value*>();
}

// Inner lists stay in place even when no record in them matches, and then come back empty. Members
// that are not lists are dropped.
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
    Value archiver{{ArchiverKey, ArchiverName}, {VersionKey, Version}};
    if (!topLevel.m_numbering) {
        return serializeBinaryPropertyListAdding(topLevel.fields(), archiver);
    }
    ArchiveWriter::Numbering& numbering = *topLevel.m_numbering;
    // The top level goes in last, at depth 0, when the records it refers to have their numbers.
    // The name and version are handed over beside the fields, which stay unchanged.
    std::optional<uint64_t> top =
        numbering.failed ? std::nullopt : numbering.table.add(topLevel.fields(), 0, &archiver);
    return top ? std::optional<std::string>(numbering.table.write(*top)) : std::nullopt;
}

// A missing name or version reads as null, which matches neither constant, so another property
// list is turned away here and not read as an empty archive.
std::optional<KeyedArchive> KeyedArchive::fromData(std::string_view bytes) {
    std::optional<Value> top = parsePropertyList(bytes);
    if (!top || !top->is_object() || top->value(ArchiverKey, Value()) != ArchiverName ||
        integerOf(top->value(VersionKey, Value())) != Version) {
        return std::nullopt;
    }
    // The parsed tree is moved into shared constant storage, which spares a copy of a large
    // archive.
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

// The object becomes the single field ArchiveRootKey of a top level, so its record is at depth 1.
// nullopt when it or any record within it could not be numbered.
std::optional<std::string> archivedData(const Archivable& object) {
    ArchiveWriter root = ArchiveWriter::forArchive();
    root.encodeObject(ArchiveRootKey, object);
    return archivedDataWithTopLevel(root);
}

std::optional<std::string> archivedDataOfValue(const Value& value) {
    ArchiveWriter root = ArchiveWriter::forArchive();
    root.encodeValue(ArchiveRootKey, value);
    return archivedDataWithTopLevel(root);
}

// Reads what archivedDataOfValue wrote. nullopt for bytes that are no archive and for an archive
// without a root; a stored null is a null Value.
std::optional<Value> unarchiveValue(std::string_view bytes) {
    auto archive = KeyedArchive::fromData(bytes);
    return archive ? archive->topLevel().decodeValue(ArchiveRootKey) : std::nullopt;
}

// The bytes are complete before the file is touched, so a failed encoding leaves an existing file
// as it was.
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
