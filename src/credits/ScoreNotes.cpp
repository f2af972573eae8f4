/*
 * Builds the request for a page of the credit history and turns the reply into typed records.
 * recordsOfReply hands each entry of the list to recordOfEntry, which reads the three deciding
 * numbers, picks a kind from them under the asking list's rule and lets makeRecord fill the
 * matching record type. A null from recordOfEntry drops that entry alone. Nothing is kept between
 * calls.
 */
#include "ScoreNotes.h"

#include "AddressModel.h"
#include "CreditEntity.h"
#include "CreditModel.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"

#include <nlohmann/json.hpp>

namespace {

enum class Kind { Skipped, Income, Virtual, Physical };

constexpr int64_t EarningSource = 1;
constexpr int64_t SpendingSource = 2;

// Where an entry goes under each list's rule, by its source type and gift level.
Kind kindOfEntry(int64_t sourceType, int64_t level, ScoreNotes::Acceptance acceptance) {
    if (sourceType == EarningSource) {
        return acceptance == ScoreNotes::Acceptance::CreditRecords ? Kind::Income : Kind::Skipped;
    }
    if (sourceType != SpendingSource) {
        return Kind::Skipped;
    }
    // This test must stay ahead of the next one, which under the credit records rule accepts any
    // level and would turn physical gifts into virtual ones. A spending entry of level 3 passes
    // here and becomes Virtual for the credit records but Skipped for the exchange records.
    if (level == CreditModel::PhysicalGift) {
        return Kind::Physical;
    }
    if (level == CreditModel::VirtualGift || acceptance == ScoreNotes::Acceptance::CreditRecords) {
        return Kind::Virtual;
    }
    return Kind::Skipped;
}

// The integer of a key that decides the kind: a missing key or JSON null reads 0, an object or a
// list nothing (the entry is left out).
std::optional<int64_t> decidingNumber(const kit::Value& entry, const char* key) {
    int64_t value = 0;
    return CreditModel::replyNumber(value, kit::member(entry, key)) ? std::optional(value) : std::nullopt;
}

std::shared_ptr<CreditModel> makeRecord(Kind kind, const kit::Value& entry) {
    if (kind == Kind::Physical) {
        auto entity = std::make_shared<CreditEntity>();
        // The common fields are read through the base class and the entity's own in a second pass;
        // if either pass fails, the entry is dropped.
        CreditModel& record = *entity;
        if (!readReplyFields(CreditModel::fields(), record, entry, CreditModel::PhysicalReader) ||
            !readReplyFields(CreditEntity::fields(), *entity, entry)) {
            return nullptr;
        }
        // The address is optional: when it is missing or no object, the gift still becomes a
        // record, with its address left as constructed.
        if (const kit::Value* address = kit::member(entry, "address"); address && address->is_object()) {
            entity->address = AddressModel::addressWithObject(*address);
        }
        return entity;
    }
    auto record = std::make_shared<CreditModel>();
    unsigned reader = kind == Kind::Income ? CreditModel::IncomeReader : CreditModel::VirtualReader;
    return readReplyFields(CreditModel::fields(), *record, entry, reader) ? record : nullptr;
}

} // namespace

std::string ScoreNotes::pageForm(int64_t page, int32_t type) {
    return MMHTTPRequest::pathForm(
        {{"limit", std::to_string(PageSize)}, {"page", std::to_string(page)}, {"type", std::to_string(type)}});
}

std::shared_ptr<MMHTTPRequest> ScoreNotes::requestPage(int64_t page, int32_t type) {
    return MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + Path, pageForm(page, type), {});
}

std::optional<ScoreNotes::Records> ScoreNotes::recordsOfReply(const kit::Value& reply, Acceptance acceptance) {
    const kit::Value* data = kit::member(reply, "data");
    // An empty list passes this check and gives an empty result, so a caller can tell a page
    // without records from a reply without a list.
    if (!data || !data->is_array()) {
        return std::nullopt;
    }
    Records records;
    for (const kit::Value& entry : *data) {
        if (auto record = recordOfEntry(entry, acceptance)) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

std::shared_ptr<CreditModel> ScoreNotes::recordOfEntry(const kit::Value& entry, Acceptance acceptance) {
    if (!entry.is_object()) {
        return nullptr;
    }
    std::optional<int64_t> sourceType = decidingNumber(entry, "source_type");
    std::optional<int64_t> level = decidingNumber(entry, "level");
    std::optional<int64_t> id = decidingNumber(entry, "id");
    // One unreadable number is enough to drop the entry, even where the kind would not depend on
    // it, such as the level of an earning line.
    if (!sourceType || !level || !id) {
        return nullptr;
    }
    Kind kind = kindOfEntry(*sourceType, *level, acceptance);
    if (kind == Kind::Skipped) {
        return nullptr;
    }
    std::shared_ptr<CreditModel> record = makeRecord(kind, entry);
    if (record) {
        // Set after the fields are read, so that the numbers which decided the kind are the ones
        // the record ends up with. Physical and virtual gifts both count as spending.
        record->scoreForm = kind == Kind::Income ? CreditModel::Income : CreditModel::Spending;
        record->creID = *id;
        record->level = *level;
    }
    return record;
}
