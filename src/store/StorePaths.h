#pragma once
// The app's two folders for its own files: Documents (the database and the archives that survive
// a cache clearing) and Library (the caches that a clearing removes). The store keeps its files
// there, and `Utils::DocumentPath()` / `Utils::LibraryPath()` give the same folders to screens.

#include <filesystem>

std::filesystem::path storeDocumentPath();
std::filesystem::path storeLibraryPath();
