#pragma once
// The file a kept state keeps its records in (KeptState), as every connection of the server to it
// sees it: its tables and how a connection to it is set up, the routes' and the upkeep's alike.

#include <cstdint>
#include <filesystem>
#include <string>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

// The records' columns and key, those of the table of the pictures set apart from them too
// (PicturesAmongRecords.h).
inline constexpr const char* RecordsColumns = "(kind TEXT NOT NULL, owner TEXT NOT NULL, item TEXT NOT NULL, value "
                                              "TEXT, PRIMARY KEY(kind, owner, item)) WITHOUT ROWID";
inline const std::string RecordsSchema = std::string("CREATE TABLE records") + RecordsColumns;

// The log is cut back to this size whenever it starts over, and by the upkeep when it is larger: a
// change as large as a file's rebuilding, or an earlier version's move, leaves no log of its size.
inline constexpr int64_t LogKeptTo = 4 << 20;

// Sets up a connection to the file in `folder`; false when a setting was refused (the database's last
// error says why).
bool setUpConnection(kit::SqliteDatabase& database, const std::filesystem::path& folder);

} // namespace devserver
