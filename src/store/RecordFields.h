#pragma once
// The field table of a record: one list that names, for each field, its member, the key it is
// archived under (or none) and the reply key it is read from (or none). The record's equality,
// its keyed archive and its reply readers all walk this one list, so a field is declared once.
//
// Declaring a record's fields. An archived record derives from ArchivedRecord<Record> (at the end
// of this file), which gives it its keyed archive and its equality; it names its
// `ArchiveClassName`. Every record with a table declares in its header
//     static std::span<const RecordField<ShopModel>> fields();
// and defines the table in its .cpp (`GoodsModel.cpp` is the full example):
//
//     constexpr RecordField<ShopModel> ShopFields[] = {
//         field<&ShopModel::shopID>("uid").reply("shop_id"),        // archived as "uid", read from "shop_id"
//         field<&ShopModel::tinyLogo>("tinyLogo").reply("tiny").inside("avatar"),  // reply["avatar"]["tiny"]
//         field<&ShopModel::followNum>(),                           // compared only: not archived, not read
//     };
//     std::span<const RecordField<ShopModel>> ShopModel::fields() { return ShopFields; }
//
// List every member, also those neither archived nor read, so that equality sees them; the
// table's order is the readers' order. A record that derives from another record lists the base's
// members too, naming itself: `field<&SubChannelModel::name, ChannelModel>("name")`. Add the
// record to the table-driven archive test (tests/store/RecordFieldsTest.cpp).
//
// Field kinds: int64_t, double, bool, std::string, kit::Value, std::vector<std::string>, and
// records held as std::shared_ptr<R> or std::vector<std::shared_ptr<R>> (archived with their own
// archive, compared by contents). `.singlePrecision()` archives a double as a 32-bit float,
// `.archivedAsInteger()` a flag as 1 or 0; `storedConstant<Record, 0>("flag")` writes a fixed integer.
//
// Reply reading: `readReplyFields(fields(), record, object, reader)` sets each field that has a
// reply key and is read by `reader`, and answers false when a rule refuses the whole record. The
// readers of a record that has several (a general feed and a tag's feed) are bits of its own enum,
// given as the second argument of `.reply(key, readers)`; a record with one reader leaves it out.
// The rule of a field, a template argument of `.reply<Rule>(...)`, gets the member and the value
// found (nullptr when the key is missing); it answers false to refuse the record:
//   - `replyRule::keep` (the default, numbers, flags and texts): the app's value rule; a missing
//     key, JSON null or an unreadable kind leaves the field as it is;
//   - `replyRule::required`: the same, but JSON null or a value of the wrong kind (not a number or
//     text for numbers, not a text for texts) refuses the record;
//   - a function of the record's own for its special cases (a default for an empty text, a nested
//     record, a list built from a part of the reply).
// Readers that speak another vocabulary than the table's reply keys, and rules that join several
// fields (a flag derived from prices), stay in the reader's code after `readReplyFields`.

#include "SameRecords.h"

#include "kit/base/KeyedArchive.h"
#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// Reads of every reader of a record.
inline constexpr unsigned AllReaders = ~0u;

template <class Record> struct RecordField {
    const char* archiveKey = nullptr;                     // nullptr: not archived (comes back at its default)
    const char* replyKey = nullptr;                       // nullptr: not read by readReplyFields
    const char* replyContainer = nullptr;                 // the object of the reply that holds replyKey, if nested
    unsigned readers = 0;                                 // the record's readers that read replyKey
    bool (*same)(const Record&, const Record&) = nullptr; // nullptr: a stored constant, not compared
    void (*encode)(const Record&, kit::ArchiveWriter&, const std::string& key) = nullptr;
    void (*decode)(Record&, const kit::ArchiveReader&, const std::string& key) = nullptr;
    bool (*read)(Record&, const kit::Value* found) = nullptr;
};

// The rules of reply reading (see the top of this file).
namespace replyRule {
// A reply value a number can be read from: a number, a numeric text or a flag.
bool readableNumber(const kit::Value& value);
bool keep(int64_t& field, const kit::Value* found);
bool keep(double& field, const kit::Value* found);
bool keep(bool& field, const kit::Value* found);
bool keep(std::string& field, const kit::Value* found);
bool required(int64_t& field, const kit::Value* found);
bool required(double& field, const kit::Value* found);
bool required(std::string& field, const kit::Value* found);
} // namespace replyRule

namespace recordfields_detail {

template <class M> struct MemberOf;
template <class R, class M> struct MemberOf<M R::*> {
    using Record = R;
    using Type = M;
};

void encodeMember(kit::ArchiveWriter& archive, const std::string& key, int64_t value);
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, double value);
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, bool value);
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const std::string& value);
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const kit::Value& value);
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const std::vector<std::string>& value);
template <class T>
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const std::shared_ptr<T>& value) {
    if (value) {
        archive.encodeObject(key, *value);
    }
}
template <class T>
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const std::vector<std::shared_ptr<T>>& value) {
    archive.encodeObjectList(key, value);
}

// A missing key leaves the member as it is.
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, int64_t& field);
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, double& field);
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, bool& field);
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, std::string& field);
// A stored value of another kind than the member's (a list where a list is kept) is ignored.
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, kit::Value& field);
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, std::vector<std::string>& field);
template <class T>
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, std::shared_ptr<T>& field) {
    field = archive.decodeObject<T>(key);
}
template <class T>
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, std::vector<std::shared_ptr<T>>& field) {
    field = archive.decodeObjectList<T>(key);
}

bool sameMember(const kit::Value& first, const kit::Value& second);
template <class M> bool sameMember(const M& first, const M& second) {
    return first == second;
}
template <class T> bool sameMember(const std::shared_ptr<T>& first, const std::shared_ptr<T>& second) {
    return sameRecord(first, second);
}
template <class T>
bool sameMember(const std::vector<std::shared_ptr<T>>& first, const std::vector<std::shared_ptr<T>>& second) {
    return sameRecords(first, second);
}

template <auto Member, class Record> bool same(const Record& first, const Record& second) {
    return sameMember(first.*Member, second.*Member);
}
template <auto Member, class Record>
void encode(const Record& record, kit::ArchiveWriter& archive, const std::string& key) {
    encodeMember(archive, key, record.*Member);
}
template <auto Member, class Record>
void decode(Record& record, const kit::ArchiveReader& archive, const std::string& key) {
    decodeMember(archive, key, record.*Member);
}
template <auto Member, class Record>
void encodeFloat(const Record& record, kit::ArchiveWriter& archive, const std::string& key) {
    archive.encodeFloat(key, static_cast<float>(record.*Member));
}
template <auto Member, class Record>
void decodeFloat(Record& record, const kit::ArchiveReader& archive, const std::string& key) {
    record.*Member = archive.decodeFloat(key, static_cast<float>(record.*Member));
}
template <auto Member, class Record>
void encodeFlagAsInteger(const Record& record, kit::ArchiveWriter& archive, const std::string& key) {
    archive.encodeInteger(key, record.*Member ? 1 : 0);
}
template <class Record, int64_t Value>
void encodeConstant(const Record&, kit::ArchiveWriter& archive, const std::string& key) {
    archive.encodeInteger(key, Value);
}
template <class Record> void decodeNothing(Record&, const kit::ArchiveReader&, const std::string&) {}
template <auto Member, class Record, auto Rule> bool read(Record& record, const kit::Value* found) {
    return Rule(record.*Member, found);
}

} // namespace recordfields_detail

// The builder of one entry of a field table (see the top of this file).
template <auto Member, class Record> struct FieldSpec : RecordField<Record> {
    using Type = typename recordfields_detail::MemberOf<decltype(Member)>::Type;
    using Rule = bool (*)(Type&, const kit::Value*);

    constexpr FieldSpec reply(const char* key, unsigned byReaders = AllReaders) const {
        return reply<static_cast<Rule>(&replyRule::keep)>(key, byReaders);
    }
    template <Rule ReadRule> constexpr FieldSpec reply(const char* key, unsigned byReaders = AllReaders) const {
        FieldSpec entry = *this;
        entry.replyKey = key;
        entry.readers = byReaders;
        entry.read = &recordfields_detail::read<Member, Record, ReadRule>;
        return entry;
    }
    constexpr FieldSpec inside(const char* container) const {
        FieldSpec entry = *this;
        entry.replyContainer = container;
        return entry;
    }
    constexpr FieldSpec archivedAsInteger() const {
        static_assert(std::is_same_v<Type, bool>, "only a flag is archived as an integer");
        FieldSpec entry = *this;
        entry.encode = &recordfields_detail::encodeFlagAsInteger<Member, Record>;
        return entry;
    }
    constexpr FieldSpec singlePrecision() const {
        static_assert(std::is_same_v<Type, double>, "only a double is archived at single precision");
        FieldSpec entry = *this;
        entry.encode = &recordfields_detail::encodeFloat<Member, Record>;
        entry.decode = &recordfields_detail::decodeFloat<Member, Record>;
        return entry;
    }
};

// One field: archived under `archiveKey` when it is given. `Record` is the record whose table
// holds it (the member's own class unless a derived record lists its base's members).
template <auto Member, class Record = typename recordfields_detail::MemberOf<decltype(Member)>::Record>
constexpr FieldSpec<Member, Record> field(const char* archiveKey = nullptr) {
    FieldSpec<Member, Record> entry;
    entry.archiveKey = archiveKey;
    entry.same = &recordfields_detail::same<Member, Record>;
    entry.encode = &recordfields_detail::encode<Member, Record>;
    entry.decode = &recordfields_detail::decode<Member, Record>;
    return entry;
}

// An integer every archive of the record carries under `archiveKey` and no reader looks at.
template <class Record, int64_t Value> constexpr RecordField<Record> storedConstant(const char* archiveKey) {
    RecordField<Record> entry;
    entry.archiveKey = archiveKey;
    entry.encode = &recordfields_detail::encodeConstant<Record, Value>;
    entry.decode = &recordfields_detail::decodeNothing<Record>;
    return entry;
}

template <class Record>
bool sameFields(std::span<const RecordField<Record>> fields, const Record& first, const Record& second) {
    for (const RecordField<Record>& field : fields) {
        if (field.same && !field.same(first, second)) {
            return false;
        }
    }
    return true;
}

template <class Record>
void encodeFields(std::span<const RecordField<Record>> fields, const Record& record, kit::ArchiveWriter& archive) {
    for (const RecordField<Record>& field : fields) {
        if (field.archiveKey) {
            field.encode(record, archive, field.archiveKey);
        }
    }
}

template <class Record>
void decodeFields(std::span<const RecordField<Record>> fields, Record& record, const kit::ArchiveReader& archive) {
    for (const RecordField<Record>& field : fields) {
        if (field.archiveKey) {
            field.decode(record, archive, field.archiveKey);
        }
    }
}

// The value under a field's reply key in `object`, or nullptr when there is none.
const kit::Value* replyValue(const kit::Value& object, const char* container, const char* key);

// Reads the fields that `reader` reads from one reply object; false when a rule refuses it.
template <class Record>
bool readReplyFields(std::span<const RecordField<Record>> fields, Record& record, const kit::Value& object,
                     unsigned reader = AllReaders) {
    for (const RecordField<Record>& field : fields) {
        if (field.replyKey && (field.readers & reader) &&
            !field.read(record, replyValue(object, field.replyContainer, field.replyKey))) {
            return false;
        }
    }
    return true;
}

// The keyed archive and the equality of a record, both from its field table. Reading an archive
// starts from a new record as plain construction makes it; a key the archive lacks leaves that
// field at its default. A record that derives from another archived record names it as `Base`.
template <class Record, class Base = kit::Archivable> class ArchivedRecord : public Base {
public:
    std::string archiveClassName() const override { return Record::ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override {
        encodeFields(Record::fields(), static_cast<const Record&>(*this), archive);
    }
    static std::shared_ptr<Record> initWithArchive(const kit::ArchiveReader& archive) {
        auto record = std::make_shared<Record>();
        decodeFields(Record::fields(), *record, archive);
        return record;
    }
    // Field by field; records held by pointer compare by their contents.
    friend bool operator==(const Record& first, const Record& second) {
        return sameFields(Record::fields(), first, second);
    }
};
