#pragma once
// The two folders the store keeps its files in: Documents (the database and the archives that
// survive a cache clearing) and Library (the caches that a clearing removes).

#include <filesystem>

std::filesystem::path storeDocumentPath();
std::filesystem::path storeLibraryPath();
