#pragma once
// Equality of records held by pointer: two records are the same when both are absent or both hold
// equal contents. Used by the records' own equality (tests and change checks compare contents).

#include <memory>
#include <vector>

template <class T> bool sameRecord(const std::shared_ptr<T>& first, const std::shared_ptr<T>& second) {
    if (!first || !second) {
        return !first && !second;
    }
    return *first == *second;
}

template <class T>
bool sameRecords(const std::vector<std::shared_ptr<T>>& first, const std::vector<std::shared_ptr<T>>& second) {
    if (first.size() != second.size()) {
        return false;
    }
    for (size_t i = 0; i < first.size(); ++i) {
        if (!sameRecord(first[i], second[i])) {
            return false;
        }
    }
    return true;
}
