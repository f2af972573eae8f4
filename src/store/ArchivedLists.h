#pragma once
// The list caches of the store: a keyed archive whose root is a list of records, written whole and
// atomically. A missing or damaged file reads as no list, so the next good write replaces it.

#include "kit/base/KeyedArchive.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

template <class T> std::optional<std::vector<std::shared_ptr<T>>> readArchivedList(const std::filesystem::path& path) {
    std::optional<kit::KeyedArchive> archive = kit::KeyedArchive::fromFile(path);
    if (!archive || !archive->hasRoot()) {
        return std::nullopt;
    }
    return archive->topLevel().decodeObjectList<T>(kit::ArchiveRootKey);
}

template <class T>
bool writeArchivedList(const std::vector<std::shared_ptr<T>>& list, const std::filesystem::path& path) {
    return kit::archiveRootListToFile(list, path);
}
