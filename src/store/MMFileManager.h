#pragma once
// Deletion of one file or folder for the cache clearing; errors are ignored.

#include <string>

class MMFileManager {
public:
    // Removes what is at the path (a folder with all it holds) and answers YES whatever happened.
    static bool deleteFile(const std::string& path);
};
