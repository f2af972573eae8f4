#pragma once
// Keyed archives of the app's records: a record (goods, shops, the cached lists of the home
// screen) writes its fields by key into an ArchiveWriter and rebuilds itself from an ArchiveReader.
// Archives are binary property lists marked as ours; a damaged, truncated or foreign archive reads
// as nothing, never as a crash.
//
// A record class T implements Archivable and provides
//     static constexpr const char* ArchiveClassName = "GoodsModel";
//     static std::shared_ptr<T> initWithArchive(const kit::ArchiveReader&); // nullptr refuses
// and returns ArchiveClassName from archiveClassName(). Keys beginning with "$" are the archive's own.

#include "kit/base/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kit {

class ArchiveWriter;
class ArchiveReader;

class Archivable {
public:
    virtual ~Archivable() = default;
    // The name stored with the record; the reader refuses a record stored under another name.
    virtual std::string archiveClassName() const = 0;
    virtual void encodeWithArchive(ArchiveWriter& archive) const = 0;
};

namespace detail {

template <class Item> const Archivable* archivableOf(const Item& item) {
    if constexpr (std::is_base_of_v<Archivable, std::remove_cvref_t<Item>>) {
        return &item;
    } else {
        return item ? static_cast<const Archivable*>(&*item) : nullptr;
    }
}

template <class Range> std::vector<const Archivable*> archivablesOf(const Range& objects) {
    std::vector<const Archivable*> pointers;
    for (const auto& item : objects) {
        pointers.push_back(archivableOf(item));
    }
    return pointers;
}

} // namespace detail

class ArchiveWriter {
public:
    // A writer whose fields() show all it was given, records included.
    ArchiveWriter();
    // The top level of an archive about to be written (archivedDataWithTopLevel): each record given
    // to it goes into the archive at once and lets go of its fields, so writing many records costs
    // the archive's own size and no more. Its fields() show such records as stand-ins.
    static ArchiveWriter forArchive();
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void encodeInteger(const std::string& key, int64_t value);
    void encodeDouble(const std::string& key, double value);
    void encodeFloat(const std::string& key, float value);
    void encodeBool(const std::string& key, bool value);
    void encodeText(const std::string& key, const std::string& value);
    void encodeData(const std::string& key, const std::string& bytes);
    void encodeObject(const std::string& key, const Archivable& object);
    // Any JSON-shaped value, JSON null included (property lists cannot hold null; it is marked).
    void encodeValue(const std::string& key, const Value& value);

    // A range of records, of shared_ptr (or other pointers) to records; null entries are left out.
    template <class Range> void encodeObjectList(const std::string& key, const Range& objects) {
        encodeArchivables(key, detail::archivablesOf(objects));
    }
    // A range of such ranges, as some caches keep their sections.
    template <class Ranges> void encodeListOfObjectLists(const std::string& key, const Ranges& lists) {
        std::vector<std::vector<const Archivable*>> pointers;
        for (const auto& list : lists) {
            pointers.push_back(detail::archivablesOf(list));
        }
        encodeListsOfArchivables(key, pointers);
    }

    void encodeArchivables(const std::string& key, const std::vector<const Archivable*>& objects);
    void encodeListsOfArchivables(const std::string& key, const std::vector<std::vector<const Archivable*>>& lists);

    // The fields written so far.
    const Value& fields() const { return *m_fields; }
    // The fields written so far, moved out; the writer starts again empty.
    Value takeFields();

    struct Numbering;

private:
    ArchiveWriter(std::shared_ptr<Numbering> numbering, size_t depth);
    Value storedRecord(const Archivable& object, size_t depth) const;
    Value storedRecords(const std::vector<const Archivable*>& objects, size_t depth) const;

    std::unique_ptr<Value> m_fields;
    // Set on the writers of an archive being written: the objects numbered so far.
    std::shared_ptr<Numbering> m_numbering;
    // How deep this writer's fields stand in the archive.
    size_t m_depth = 0;

    friend std::optional<std::string> archivedDataWithTopLevel(const ArchiveWriter& topLevel);
};

class ArchiveReader {
public:
    // Reads the fields of one stored record; `fields` must outlive the reader.
    explicit ArchiveReader(const Value& fields) : m_fields(&fields) {}

    // Numbers and flags follow the app's value rule, so a field stored as text "12" reads as 12.
    // A stored NaN or infinity is a damaged value: every reader treats its key as absent, and
    // decodeValue gives null in its place.
    int64_t decodeInteger(const std::string& key, int64_t fallback = 0) const;
    double decodeDouble(const std::string& key, double fallback = 0) const;
    float decodeFloat(const std::string& key, float fallback = 0) const;
    bool decodeBool(const std::string& key, bool fallback = false) const;
    std::string decodeText(const std::string& key, const std::string& fallback = {}) const;
    std::string decodeData(const std::string& key) const;
    bool containsKey(const std::string& key) const;
    // The value written by encodeValue (nulls restored); nullopt when absent.
    std::optional<Value> decodeValue(const std::string& key) const;

    template <class T> std::shared_ptr<T> decodeObject(const std::string& key) const {
        const Value* fields = storedObject(key, T::ArchiveClassName);
        return fields ? decodeRecord<T>(*fields) : nullptr;
    }
    // Entries stored under another class name, or that their class refuses, are skipped.
    template <class T> std::vector<std::shared_ptr<T>> decodeObjectList(const std::string& key) const {
        return decodeRecords<T>(storedObjectList(key, T::ArchiveClassName));
    }
    template <class T>
    std::vector<std::vector<std::shared_ptr<T>>> decodeListOfObjectLists(const std::string& key) const {
        std::vector<std::vector<std::shared_ptr<T>>> lists;
        for (const auto& list : storedListOfObjectLists(key, T::ArchiveClassName)) {
            lists.push_back(decodeRecords<T>(list));
        }
        return lists;
    }

    // The stored fields of the record under `key` when it was stored as `className`.
    const Value* storedObject(const std::string& key, std::string_view className) const;
    std::vector<const Value*> storedObjectList(const std::string& key, std::string_view className) const;
    std::vector<std::vector<const Value*>> storedListOfObjectLists(const std::string& key,
                                                                   std::string_view className) const;

    template <class T> static std::shared_ptr<T> decodeRecord(const Value& fields) {
        try {
            return T::initWithArchive(ArchiveReader(fields));
        } catch (...) {
            return nullptr;
        }
    }

private:
    template <class T> static std::vector<std::shared_ptr<T>> decodeRecords(const std::vector<const Value*>& stored) {
        std::vector<std::shared_ptr<T>> records;
        for (const Value* fields : stored) {
            if (auto record = decodeRecord<T>(*fields)) {
                records.push_back(std::move(record));
            }
        }
        return records;
    }

    const Value* find(const std::string& key) const;

    const Value* m_fields;
};

// The top-level key the root record, list or value of an archive is stored under.
inline constexpr const char* ArchiveRootKey = "$root";

// A whole archive read back, for readers that need more than its root: the values stored under
// its top-level keys (the root under ArchiveRootKey, others as their writer named them).
class KeyedArchive {
public:
    // nullopt when the bytes (the file) are no archive of ours, or a damaged one.
    static std::optional<KeyedArchive> fromData(std::string_view bytes);
    static std::optional<KeyedArchive> fromFile(const std::filesystem::path& path);

    const ArchiveReader& topLevel() const { return m_reader; }
    bool hasRoot() const { return m_reader.containsKey(ArchiveRootKey); }

private:
    explicit KeyedArchive(std::shared_ptr<const Value> top) : m_top(std::move(top)), m_reader(*m_top) {}

    // Shared, so that copies read the same fields the reader points into.
    std::shared_ptr<const Value> m_top;
    ArchiveReader m_reader;
};

// The bytes of an archive whose top-level keys `topLevel` holds (its root, if any, under
// ArchiveRootKey); nullopt when it cannot be serialised.
std::optional<std::string> archivedDataWithTopLevel(const ArchiveWriter& topLevel);

namespace detail {
bool writeArchiveFile(const std::filesystem::path& path, std::string_view bytes);
} // namespace detail

std::optional<std::string> archivedData(const Archivable& object);
std::optional<std::string> archivedDataOfValue(const Value& value);
template <class Range> std::optional<std::string> archivedDataOfList(const Range& objects) {
    ArchiveWriter root = ArchiveWriter::forArchive();
    root.encodeObjectList(ArchiveRootKey, objects);
    return archivedDataWithTopLevel(root);
}
template <class Ranges> std::optional<std::string> archivedDataOfListOfLists(const Ranges& lists) {
    ArchiveWriter root = ArchiveWriter::forArchive();
    root.encodeListOfObjectLists(ArchiveRootKey, lists);
    return archivedDataWithTopLevel(root);
}

template <class T> std::shared_ptr<T> unarchiveObject(std::string_view bytes) {
    auto archive = KeyedArchive::fromData(bytes);
    return archive ? archive->topLevel().decodeObject<T>(ArchiveRootKey) : nullptr;
}
template <class T> std::vector<std::shared_ptr<T>> unarchiveObjectList(std::string_view bytes) {
    auto archive = KeyedArchive::fromData(bytes);
    return archive ? archive->topLevel().decodeObjectList<T>(ArchiveRootKey) : std::vector<std::shared_ptr<T>>();
}
template <class T> std::vector<std::vector<std::shared_ptr<T>>> unarchiveListOfObjectLists(std::string_view bytes) {
    auto archive = KeyedArchive::fromData(bytes);
    return archive ? archive->topLevel().decodeListOfObjectLists<T>(ArchiveRootKey)
                   : std::vector<std::vector<std::shared_ptr<T>>>();
}
std::optional<Value> unarchiveValue(std::string_view bytes);

// Atomic writes: a failure leaves any old file as it was.
bool archiveRootObjectToFile(const Archivable& object, const std::filesystem::path& path);
bool archiveRootValueToFile(const Value& value, const std::filesystem::path& path);
template <class Range> bool archiveRootListToFile(const Range& objects, const std::filesystem::path& path) {
    std::optional<std::string> bytes = archivedDataOfList(objects);
    return bytes && detail::writeArchiveFile(path, *bytes);
}

template <class T> std::shared_ptr<T> unarchiveObjectWithFile(const std::filesystem::path& path) {
    auto archive = KeyedArchive::fromFile(path);
    return archive ? archive->topLevel().decodeObject<T>(ArchiveRootKey) : nullptr;
}
template <class T> std::vector<std::shared_ptr<T>> unarchiveObjectListWithFile(const std::filesystem::path& path) {
    auto archive = KeyedArchive::fromFile(path);
    return archive ? archive->topLevel().decodeObjectList<T>(ArchiveRootKey) : std::vector<std::shared_ptr<T>>();
}
std::optional<Value> unarchiveValueWithFile(const std::filesystem::path& path);

} // namespace kit
