/*
 * Turns a record's Unix seconds into display text through Utils' interval-based formatter.
 */
#include "CreditRecordStyle.h"

#include "Utils.h"

std::string credit_record_style::timeText(int64_t unixSeconds) {
    return Utils::timeStringWithInterval(static_cast<double>(unixSeconds), "yyyy-MM-dd HH:mm:ss");
}
