// The local server's kept state: the fixtures' records under what requests changed, a file it
// cannot read set aside, two servers on one folder, a kill in the middle of a change, and the
// uploaded pictures kept beside the records.
#include "KeptState.h"
#include "PictureFiles.h"
#include "PicturesAmongRecords.h"

#include "ProcessLimits.h"
#include "SmallFileSystem.h"
#include "SqliteFileUse.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/Sqlite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kept_state_test {

namespace {

using devserver::KeptState;

std::vector<std::string> ownersOf(const std::vector<KeptState::Record>& records) {
    std::vector<std::string> owners;
    for (const auto& record : records) {
        owners.push_back(record.owner);
    }
    return owners;
}

// An account record naming its avatar.
nlohmann::json avatar(const std::string& address) {
    return {{"uid", 9}, {"avatar", {{"avatar_200_200", "{{BASE}}" + address}}}};
}

// The files of the folder other than the kept state and the files SQLite keeps beside it.
std::vector<std::filesystem::path> setAsideIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("kept.db.", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// What the routes make from the fixtures at a start: three gifts' stock and a first id.
void setUpGifts(KeptState& kept, int64_t thirdStock) {
    kept.put("gift", "301", 500);
    kept.put("gift", "302", 120);
    kept.put("gift", "303", thirdStock);
    EXPECT_EQ(kept.next("id", 501), 501);
    kept.endSetUp();
}

TEST(KeptStateTest, ChangesLastOverTheFixturesAndTheFixturesStayUnderThem) {
    testing_support::TempFolder folder;
    {
        KeptState kept(folder.path());
        setUpGifts(kept, 200);

        kept.put("gift", "301", 499);
        kept.erase("gift", "302");
        kept.put("gift", "306", 9);
        EXPECT_EQ(kept.next("id", 501), 502);
        EXPECT_EQ(ownersOf(kept.all("gift")), (std::vector<std::string>{"301", "303", "306"}));
    }
    // The next start reads the fixtures again (the third gift's stock has changed in them since).
    KeptState kept(folder.path());
    setUpGifts(kept, 250);

    EXPECT_EQ(kept.get("gift", "301"), nlohmann::json(499));
    EXPECT_FALSE(kept.get("gift", "302")) << "an erased fixture record stays erased";
    EXPECT_EQ(kept.get("gift", "303"), nlohmann::json(250)) << "an unchanged one follows the fixtures";
    EXPECT_EQ(ownersOf(kept.all("gift")), (std::vector<std::string>{"301", "303", "306"}));
    EXPECT_EQ(kept.next("id", 501), 503);
}

TEST(KeptStateTest, WithoutAFolderNothingOutlivesTheState) {
    {
        KeptState kept;
        kept.endSetUp();
        kept.put("watch", "sign", "5101", false);
        EXPECT_EQ(kept.get("watch", "sign", "5101"), nlohmann::json(false));
        EXPECT_TRUE(kept.file().empty());
    }
    KeptState kept;
    kept.endSetUp();
    EXPECT_FALSE(kept.get("watch", "sign", "5101"));
}

// A file of the server's own, with rows on several pages.
void writeKeptFile(const std::filesystem::path& folder) {
    KeptState kept(folder);
    kept.endSetUp();
    KeptState::Change change(kept);
    for (int number = 0; number < 400; ++number) {
        kept.put("address", std::to_string(number), std::string(200, 'x'));
    }
    ASSERT_TRUE(change.commit());
}

void writeDatabase(const std::filesystem::path& file, const std::string& sql) {
    auto database = kit::SqliteDatabase::open(file);
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->execute(sql)) << database->lastError();
}

TEST(KeptStateTest, AFileItCannotReadIsSetAsideWithOneLineAndANewOneIsMade) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& folder)> make;
        const char* label;
    };
    const Case cases[] = {
        {"no database",
         [](const auto& folder) { kit::writeFileAtomically(folder / "kept.db", std::string(4096, '#')); }, "damaged"},
        {"pages overwritten",
         [](const auto& folder) {
             writeKeptFile(folder);
             std::fstream file(folder / "kept.db", std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 * 2);
             file << std::string(4096 * 4, '\xff');
         },
         "damaged"},
        {"another version",
         [](const auto& folder) {
             writeDatabase(folder / "kept.db", "CREATE TABLE records(kind, owner, item, value); "
                                               "PRAGMA application_id = 1514885972; PRAGMA user_version = 99");
         },
         "other-version"},
        {"another program's database",
         [](const auto& folder) { writeDatabase(folder / "kept.db", "CREATE TABLE notes(text)"); }, "other-version"},
        {"a folder in its place", [](const auto& folder) { std::filesystem::create_directory(folder / "kept.db"); },
         "damaged"},
        // The link is set aside, never what it leads to.
        {"a link to a damaged file",
         [](const auto& folder) {
             std::filesystem::create_directory(folder / "elsewhere");
             kit::writeFileAtomically(folder / "elsewhere" / "kept.db", std::string(4096, '#'));
             std::filesystem::create_symlink(folder / "elsewhere" / "kept.db", folder / "kept.db");
         },
         "damaged"},
        {"a link leading nowhere",
         [](const auto& folder) { std::filesystem::create_symlink(folder / "gone" / "kept.db", folder / "kept.db"); },
         "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder folder;
        c.make(folder.path());
        // A picture its records named, which goes aside with them: the new file names none.
        std::string problem;
        ASSERT_TRUE(devserver::PictureFiles(folder.path() / "pictures")
                        .put("/static/uploads/1.jpg", {"image/jpeg", "\xFF\xD8\xFF", 0}, problem))
            << problem;

        testing::internal::CaptureStderr();
        {
            KeptState kept(folder.path());
            kept.endSetUp();
            EXPECT_EQ(kept.file(), folder.path() / "kept.db");
            kept.put("watch", "sign", "5101", true);
        }
        std::string said = testing::internal::GetCapturedStderr();

        std::vector<std::filesystem::path> aside = setAsideIn(folder.path());
        ASSERT_EQ(aside.size(), 1u) << said;
        if (std::filesystem::exists(folder.path() / "elsewhere")) {
            EXPECT_TRUE(std::filesystem::is_symlink(aside[0]));
            EXPECT_EQ(kit::readFile(folder.path() / "elsewhere" / "kept.db"), std::string(4096, '#'));
        }
        EXPECT_NE(aside[0].filename().string().find(std::string("kept.db.") + c.label + "-"), std::string::npos)
            << aside[0];
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(aside[0].string()), std::string::npos) << said;
        const std::filesystem::path picturesAside =
            folder.path() / ("pictures" + aside[0].filename().string().substr(std::string("kept.db").size()));
        EXPECT_NE(said.find("(its pictures as " + picturesAside.string() + ")"), std::string::npos) << said;
        EXPECT_TRUE(devserver::PictureFiles(picturesAside).read("/static/uploads/1.jpg"));
        KeptState again(folder.path());
        again.endSetUp();
        EXPECT_EQ(again.get("watch", "sign", "5101"), nlohmann::json(true)) << "the new file keeps changes";
    }
}

// Every file and link under the folder, with its bytes or where it leads.
std::map<std::filesystem::path, std::string> filesUnder(const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_symlink()) {
            files[entry.path()] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            files[entry.path()] = kit::readFile(entry.path()).value_or("unreadable");
        }
    }
    return files;
}

// A kept state that has been used: a watched goods, an avatar uploaded.
constexpr const char* UsedAvatar = "/static/uploads/1.jpg";

void writeUsedState(const std::filesystem::path& state) {
    KeptState writer(state);
    writer.endSetUp();
    writer.put("watch", "sign", "5101", true);
    writer.putPicture(UsedAvatar, {"image/jpeg", "\xFF\xD8\xFF", 0});
    writer.put("account", "9", avatar(UsedAvatar));
}

// Starts on the used state in `folder` as the server does, checks that it is read and that a change
// lasts only while it runs, and answers what the start said.
std::string startReadingOnly(const std::filesystem::path& folder) {
    testing::internal::CaptureStderr();
    KeptState kept(folder);
    kept.endSetUp();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kept.get("watch", "sign", "5101"), nlohmann::json(true));
    kept.put("watch", "sign", "5102", true);
    EXPECT_EQ(kept.get("watch", "sign", "5102"), nlohmann::json(true)) << "a change lasts while it runs";
    EXPECT_EQ(ownersOf(kept.all("watch")), (std::vector<std::string>{"sign", "sign"}));
    EXPECT_TRUE(kept.picture(UsedAvatar));
    kept.putPicture("/static/uploads/2.jpg", {"image/png", "\x89PNG", 0});
    kept.put("account", "9", avatar("/static/uploads/2.jpg"));
    EXPECT_FALSE(kept.picture(UsedAvatar)) << "a replaced avatar, while it runs";
    EXPECT_TRUE(kept.picture("/static/uploads/2.jpg"));

    testing::internal::CaptureStderr();
    KeptState again(folder);
    again.endSetUp();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(again.get("watch", "sign", "5101"), nlohmann::json(true));
    EXPECT_FALSE(again.get("watch", "sign", "5102")) << "nothing was kept";
    EXPECT_TRUE(again.picture(UsedAvatar));
    EXPECT_FALSE(again.picture("/static/uploads/2.jpg"));
    return said;
}

void expectOneLineSaying(const std::string& said, const std::string& what) {
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(what), std::string::npos) << said;
}

// A kept state that the server may read but not write is read; what requests change lives until it
// stops, on top of it, and not a byte of the state, nor of what a link leads to, changes.
TEST(KeptStateTest, AStateItMayOnlyReadIsReadAndChangesLastUntilItStops) {
    using std::filesystem::perms;
    struct Case {
        const char* what;
        // Makes the kept state at `state` (the folder's own, or elsewhere) reach the folder.
        std::function<void(const std::filesystem::path& folder, const std::filesystem::path& state)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a link to a state elsewhere",
         [](const auto& folder, const auto& state) {
             std::filesystem::create_symlink(state / "kept.db", folder / "kept.db");
         },
         "it is a link"},
        {"a read-only file",
         [](const auto& folder, const auto&) {
             std::filesystem::permissions(folder / "kept.db", perms::owner_read,
                                          std::filesystem::perm_options::replace);
         },
         "the file may not be written"},
        {"a read-only folder",
         [](const auto& folder, const auto&) {
             std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec,
                                          std::filesystem::perm_options::replace);
         },
         "its folder may not be written"},
        {"a read-only pictures' folder",
         [](const auto& folder, const auto&) {
             std::filesystem::permissions(folder / "pictures", perms::owner_read | perms::owner_exec,
                                          std::filesystem::perm_options::replace);
         },
         "its pictures' folder may not be written"},
        {"a link to pictures elsewhere",
         [](const auto& folder, const auto&) {
             std::filesystem::rename(folder / "pictures", folder.parent_path() / "pictures elsewhere");
             std::filesystem::create_symlink(folder.parent_path() / "pictures elsewhere", folder / "pictures");
         },
         "its pictures' folder is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder top;
        const std::filesystem::path folder = top.path() / "server";
        const std::filesystem::path elsewhere = top.path() / "elsewhere";
        bool linked = std::string(c.what).find("link to a state") != std::string::npos;
        const std::filesystem::path state = linked ? elsewhere : folder;
        writeUsedState(state);
        std::filesystem::create_directories(folder);
        c.make(folder, state);
        const auto before = filesUnder(top.path());

        std::string said;
        {
            // Root writes where the modes say no one may; the state is opened as any user would.
            testing_support::ModesBind modesBind;
            said = startReadingOnly(folder);
        }
        expectOneLineSaying(said, (folder / "kept.db").string() + " is read but not written (" + c.why);
        EXPECT_EQ(filesUnder(top.path()), before) << "nothing set aside, written or made";
        // So that the folder can be removed by a user who is not root.
        std::filesystem::permissions(folder, perms::owner_all, std::filesystem::perm_options::replace);
        if (std::filesystem::is_directory(std::filesystem::symlink_status(folder / "pictures"))) {
            std::filesystem::permissions(folder / "pictures", perms::owner_all, std::filesystem::perm_options::replace);
        }
    }
}

// A used kept state on a disk that takes no more (full to its last byte or its last inode, or a cap
// on what this process writes) is read as one it may only read: a full disk is no damage, and the
// file is neither set aside nor changed.
TEST(KeptStateTest, AStateOnAFullDiskIsReadAndStaysWhereItIs) {
    enum class Full { Bytes, Inodes, FileSizeLimit };
    struct Case {
        const char* what;
        Full full;
    };
    const Case cases[] = {
        {"a full disk", Full::Bytes},
        {"no free inode", Full::Inodes},
        // Holds anywhere, root or not; room for the lines the test reads back, none for the log's index.
        {"a file-size limit", Full::FileSizeLimit},
    };
    bool everyDisk = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder top;
        std::optional<testing_support::SmallFileSystem> disk;
        if (c.full != Full::FileSizeLimit) {
            disk.emplace(top.path(), "size=1m,nr_inodes=64,mode=0700");
            if (!disk->mounted()) {
                everyDisk = false;
                continue;
            }
        }
        const std::filesystem::path folder = top.path() / "server";
        writeUsedState(folder);
        const std::optional<std::string> file = kit::readFile(folder / "kept.db");

        std::string said;
        {
            std::optional<testing_support::FileSizeLimit> limit;
            if (c.full == Full::Bytes) {
                disk->fillBytes();
            } else if (c.full == Full::Inodes) {
                disk->fillInodes();
            } else {
                limit.emplace(4096);
            }
            said = startReadingOnly(folder);
        }
        expectOneLineSaying(said, (folder / "kept.db").string() + " is read but not written (it could not be "
                                                                  "opened for writing: ");
        EXPECT_TRUE(setAsideIn(folder).empty()) << said;
        EXPECT_EQ(kit::readFile(folder / "kept.db"), file);
    }
    if (!everyDisk) {
        GTEST_SKIP() << "no small file system could be mounted here: only a file-size limit was tried";
    }
}

TEST(KeptStateTest, TwoStatesOnOneFolderLoseNoChangeOfEither) {
    testing_support::TempFolder folder;
    KeptState first(folder.path());
    KeptState second(folder.path());
    first.endSetUp();
    second.endSetUp();
    constexpr int Changes = 60;
    auto addNumbers = [](KeptState& kept) {
        for (int count = 0; count < Changes; ++count) {
            KeptState::Change change(kept);
            ASSERT_TRUE(change.begun());
            nlohmann::json list = kept.get("addresses", "sign").value_or(nlohmann::json::array());
            list.push_back(kept.next("address id", 501));
            kept.put("addresses", "sign", list);
            ASSERT_TRUE(change.commit());
        }
    };
    std::thread other([&] { addNumbers(second); });
    addNumbers(first);
    other.join();

    nlohmann::json list = first.get("addresses", "sign").value_or(nlohmann::json());
    ASSERT_EQ(list.size(), 2u * Changes);
    std::set<int64_t> numbers(list.begin(), list.end());
    EXPECT_EQ(numbers.size(), 2u * Changes) << "no id handed out twice";
    EXPECT_EQ(second.get("addresses", "sign"), list);
}

// A change of two records in a writer killed at some moment: the file opens as it is and holds
// whole changes only.
TEST(KeptStateTest, AKillInTheMiddleOfWritingLeavesWholeChanges) {
    testing_support::TempFolder folder;
    int counts[2];
    ASSERT_EQ(pipe(counts), 0);
    pid_t writer = fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
        // Writes until it is killed, telling each change kept; never returns into the tests.
        close(counts[0]);
        try {
            KeptState kept(folder.path());
            kept.endSetUp();
            for (int64_t count = 1;; ++count) {
                KeptState::Change change(kept);
                kept.put("note", std::to_string(count), std::string(300, 'n'));
                kept.put("count", "", count);
                if (change.commit() && write(counts[1], &count, sizeof count) != sizeof count) {
                    break;
                }
            }
        } catch (...) {
        }
        _exit(1);
    }
    close(counts[1]);
    int64_t told = 0;
    while (told < 40 && read(counts[0], &told, sizeof told) == sizeof told) {
    }
    kill(writer, SIGKILL);
    close(counts[0]);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_GE(told, 40) << "the writer never got going";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was still writing when it was killed";

    testing::internal::CaptureStderr();
    KeptState kept(folder.path());
    kept.endSetUp();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing to set aside";
    EXPECT_TRUE(setAsideIn(folder.path()).empty());
    int64_t count = kept.get("count", "").value_or(0).get<int64_t>();
    EXPECT_GE(count, told);
    EXPECT_EQ(kept.all("note").size(), size_t(count)) << "every note of a kept count, none of a lost one";
}

// A server of the version before, whose pictures were records (kind "picture", the address as the
// owner, a value of the type, the Base64 bytes and the time put, a dropped one an erased record), as
// its code wrote the file: a connection it opened while the file was of its version, writing with
// that code's own statements, and held while a server of this version carries the file over.
class OlderServer {
public:
    explicit OlderServer(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        m_database = kit::SqliteDatabase::open(folder / "kept.db");
        EXPECT_TRUE(m_database && m_database->execute("PRAGMA journal_mode=WAL") &&
                    m_database->execute("PRAGMA synchronous=NORMAL"));
    }

    // Makes the file of its version, as it did on a new folder.
    void makeFile() {
        EXPECT_TRUE(m_database->execute(
            "CREATE TABLE records(kind TEXT NOT NULL, owner TEXT NOT NULL, item TEXT NOT NULL, value TEXT, PRIMARY "
            "KEY(kind, owner, item)) WITHOUT ROWID; PRAGMA application_id = 1514885972; PRAGMA user_version = 1"))
            << m_database->lastError();
    }

    // The record as it kept it: an erased one, or a dropped picture, with no value.
    void put(const std::string& kind, const std::string& owner, const std::optional<nlohmann::json>& value) {
        kit::SqliteStatement* statement =
            m_database->prepare("INSERT OR REPLACE INTO records(kind, owner, item, value) VALUES (?1, ?2, ?3, ?4)");
        std::optional<std::string> text = value ? std::optional(value->dump()) : std::nullopt;
        EXPECT_TRUE(statement && statement->bindAll(kind, owner, "", text) &&
                    statement->step() == kit::SqliteStatement::StepResult::Done)
            << m_database->lastError();
    }

    std::optional<nlohmann::json> get(const std::string& kind, const std::string& owner) {
        kit::SqliteStatement* statement =
            m_database->prepare("SELECT value FROM records WHERE kind = ?1 AND owner = ?2 AND item = ?3");
        if (!statement || !statement->bindAll(kind, owner, "") ||
            statement->step() != kit::SqliteStatement::StepResult::Row) {
            return std::nullopt;
        }
        std::string text = statement->columnText(0);
        statement->reset();
        return nlohmann::json::parse(text, nullptr, false);
    }

    // A picture as its upload kept it, put `age` seconds ago (none: before pictures had a time).
    void putPicture(const std::string& address, const std::string& bytes, std::optional<int64_t> age) {
        nlohmann::json value{{"type", "image/jpeg"}, {"bytes", kit::base64Encode(bytes)}};
        if (age) {
            value["put_at"] = int64_t(std::time(nullptr)) - *age;
        }
        put("picture", address, value);
    }

    // Copies its log into the file, as its last connection's end would.
    void settle() { EXPECT_TRUE(m_database->execute("PRAGMA wal_checkpoint(TRUNCATE)")); }

    // What a route did, in one change of the file.
    void change(const std::function<void()>& writes) {
        ASSERT_TRUE(m_database->beginTransaction()) << m_database->lastError();
        writes();
        ASSERT_TRUE(m_database->commit()) << m_database->lastError();
    }

    // The upload of user `uid`'s avatar, in one change as its route made it: the next number of the
    // uploads, the picture under it, the account naming it. Answers where it is served.
    std::string uploadAvatar(const std::string& uid, const std::string& jpeg) {
        std::string address;
        change([&] {
            std::optional<nlohmann::json> next = get("sequence", "picture uploads");
            int64_t number = next && next->is_number_integer() ? next->get<int64_t>() : 1;
            put("sequence", "picture uploads", number + 1);
            address = devserver::keptPicturePath("uploads", number, ".jpg");
            putPicture(address, jpeg, 0);
            put("account", uid, avatar(address));
        });
        return address;
    }

private:
    std::unique_ptr<kit::SqliteDatabase> m_database;
};

// What the version before kept: an avatar an account names, a seller's picture kept before pictures
// had a time, the record of a picture dropped, a fixture's gift erased, and the numbers of the
// pictures' folders.
constexpr const char* OldAvatar = "/static/uploads/1.jpg";
constexpr const char* OldSellerPicture = "/static/wx/2.jpg";
const std::string OldJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "kept by the version before";
const nlohmann::json OldAccount = avatar(OldAvatar);

void writeStateWithPicturesAmongRecords(const std::filesystem::path& folder) {
    OlderServer older(folder);
    older.makeFile();
    older.change([&] {
        older.put("account", "9", OldAccount);
        older.putPicture(OldAvatar, OldJpeg, 2 * 86400);
        older.put("seller profile", "a", nlohmann::json{{"wx_avatar_img", std::string("{{BASE}}") + OldSellerPicture}});
        older.putPicture(OldSellerPicture, OldJpeg, std::nullopt);
        older.put("picture", "/static/uploads/0.jpg", std::nullopt);
        older.put("gift", "302", std::nullopt);
        older.put("sequence", "picture uploads", 2);
        older.put("sequence", "picture wx", 3);
    });
}

// Whether the kept state serves the picture the version before kept.
bool keepsOldPicture(KeptState& kept, const std::string& address) {
    std::optional<devserver::KeptPicture> picture = kept.picture(address);
    return picture && picture->bytes == OldJpeg && picture->type == "image/jpeg";
}

// A kept state the version before wrote, its pictures among the records, keeps every picture and
// record: moved to this version's layout where the server may write it (and served from there
// after a restart), read as it is where it may only read it or the disk takes no more. A replaced
// avatar's picture still goes with it.
TEST(KeptStateTest, AStateWhosePicturesWereRecordsKeepsEveryPictureAndRecord) {
    enum class Place { Writable, ReadOnlyFile, FullDisk };
    for (Place place : {Place::Writable, Place::ReadOnlyFile, Place::FullDisk}) {
        SCOPED_TRACE(place == Place::Writable       ? "a file it may write"
                     : place == Place::ReadOnlyFile ? "a read-only file"
                                                    : "a disk that takes no more");
        testing_support::TempFolder top;
        const std::filesystem::path folder = top.path() / "server";
        writeStateWithPicturesAmongRecords(folder);
        if (place == Place::ReadOnlyFile) {
            std::filesystem::permissions(folder / "kept.db", std::filesystem::perms::owner_read,
                                         std::filesystem::perm_options::replace);
        }
        const std::optional<std::string> file = kit::readFile(folder / "kept.db");
        std::string said;
        {
            testing_support::ModesBind modesBind;
            std::optional<testing_support::FileSizeLimit> limit;
            if (place == Place::FullDisk) {
                limit.emplace(4096);
            }
            testing::internal::CaptureStderr();
            KeptState kept(folder);
            kept.put("gift", "302", 120);
            kept.endSetUp();
            said = testing::internal::GetCapturedStderr();

            EXPECT_TRUE(keepsOldPicture(kept, OldAvatar));
            EXPECT_TRUE(keepsOldPicture(kept, OldSellerPicture));
            EXPECT_FALSE(kept.picture("/static/uploads/0.jpg"));
            EXPECT_EQ(kept.get("account", "9"), OldAccount);
            EXPECT_FALSE(kept.get("gift", "302")) << "an erased fixture record stays erased";
            kept.put("account", "9", avatar("/static/uploads/2.jpg"));
            EXPECT_FALSE(kept.picture(OldAvatar)) << "a replaced avatar";
        }
        EXPECT_TRUE(setAsideIn(folder).empty()) << said;
        if (place != Place::Writable) {
            expectOneLineSaying(said, "is read but not written");
            EXPECT_EQ(kit::readFile(folder / "kept.db"), file) << "not a byte written";
            continue;
        }
        EXPECT_EQ(said, "");
        KeptState again(folder);
        again.endSetUp();
        EXPECT_TRUE(keepsOldPicture(again, OldSellerPicture));
        EXPECT_FALSE(again.picture(OldAvatar));
        EXPECT_EQ(again.get("account", "9"), avatar("/static/uploads/2.jpg"));
    }
}

// A server of the version before still running on the folder goes on keeping its uploads among the
// records after a server of this version carried the file over. This one serves them as it runs and
// drops one with the last record naming it, leaving the others where the older server finds them;
// its next start carries them over to the pictures' folder, or reads them where it may only read the
// file.
TEST(KeptStateTest, PicturesAnOlderServerKeepsAmongTheRecordsAreServedAndMoved) {
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "a file it may write" : "a read-only file");
        testing_support::TempFolder top;
        const std::filesystem::path folder = top.path() / "server";
        writeStateWithPicturesAmongRecords(folder);
        OlderServer older(folder);
        KeptState kept(folder);
        kept.endSetUp();
        const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "uploaded to the version before";
        const std::string uploaded = older.uploadAvatar("10", jpeg);
        const std::string replaced = older.uploadAvatar("11", jpeg);

        std::optional<devserver::KeptPicture> served = kept.picture(uploaded);
        ASSERT_TRUE(served);
        EXPECT_EQ(served->bytes, jpeg);
        EXPECT_EQ(served->type, "image/jpeg");
        EXPECT_TRUE(served->putAt);
        EXPECT_EQ(kept.get("account", "10"), avatar(uploaded));
        kept.put("account", "11", avatar("/static/uploads/9.jpg"));
        EXPECT_FALSE(kept.picture(replaced)) << "a replaced avatar";
        EXPECT_FALSE(older.get("picture", replaced)) << "a replaced avatar";
        EXPECT_TRUE(older.get("picture", uploaded)) << "the older server still serves its upload";

        if (!writable) {
            std::filesystem::permissions(folder / "kept.db", std::filesystem::perms::owner_read,
                                         std::filesystem::perm_options::replace);
        }
        const auto before = filesUnder(top.path());
        testing_support::ModesBind modesBind;
        testing::internal::CaptureStderr();
        KeptState again(folder);
        again.endSetUp();
        again.upkeep();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(keepsOldPicture(again, OldSellerPicture));
        served = again.picture(uploaded);
        EXPECT_TRUE(served && served->bytes == jpeg);
        EXPECT_FALSE(again.picture(replaced));
        if (writable) {
            EXPECT_NE(said.find(": moved all 3 pictures ("), std::string::npos) << said;
            EXPECT_FALSE(older.get("picture", uploaded)) << "moved out of the records";
            EXPECT_FALSE(older.get("picture", OldSellerPicture)) << "moved out of the records";
        } else {
            expectOneLineSaying(said, "is read but not written");
            EXPECT_EQ(filesUnder(top.path()), before) << "not a byte written";
        }
    }
}

// A server counting the changes of a kind goes on counting them once another server on the folder has
// set the pictures of the first layout apart from the records (a server of that layout had put one
// among them): the counting follows the records to their new table.
TEST(KeptStateTest, ChangesAreCountedOnOnceThePicturesAreSetApartFromTheRecords) {
    testing_support::TempFolder folder;
    OlderServer older(folder.path());
    older.makeFile();
    KeptState counting(folder.path());
    counting.countChangesOf("watch");
    counting.endSetUp();
    counting.put("watch", "sign", "5101", true);
    const std::optional<int64_t> counted = counting.changesOf("watch", "sign");
    ASSERT_TRUE(counted);
    older.putPicture(OldAvatar, OldJpeg, 0);

    KeptState settingApart(folder.path());
    settingApart.endSetUp();
    auto watcher = kit::SqliteDatabase::open(folder.path() / "kept.db");
    ASSERT_TRUE(watcher && watcher->tableExists(devserver::PicturesSetApart));
    settingApart.put("watch", "sign", "5102", true);
    counting.erase("watch", "sign", "5101");
    EXPECT_EQ(counting.changesOf("watch", "sign"), *counted + 2);
    EXPECT_TRUE(keepsOldPicture(counting, OldAvatar));
    EXPECT_EQ(counting.all("watch", "sign").size(), 1u);
}

// The bytes a kept state takes on the disk: its file and its log.
std::pair<uintmax_t, uintmax_t> bytesOnDisk(const std::filesystem::path& folder) {
    std::error_code error;
    uintmax_t log = std::filesystem::file_size(folder / "kept.db-wal", error);
    return {std::filesystem::file_size(folder / "kept.db"), error ? 0 : log};
}

// How servers before this one moved a file whose pictures were records: all of them in one change,
// which left the pages they took among the records free, the file twice its size.
constexpr const char* MoveInOneChange =
    "BEGIN EXCLUSIVE; CREATE TABLE pictures(address TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, put_at INTEGER, "
    "bytes TEXT NOT NULL); INSERT INTO pictures(address, type, put_at, bytes) SELECT owner, CASE WHEN "
    "json_type(value, '$.type') = 'text' THEN json_extract(value, '$.type') ELSE 'application/octet-stream' END, "
    "CASE WHEN json_type(value, '$.put_at') IN ('integer', 'real') THEN CAST(json_extract(value, '$.put_at') AS "
    "INTEGER) END, json_extract(value, '$.bytes') FROM records WHERE kind = 'picture' AND item = '' AND "
    "json_valid(value) AND json_type(value, '$.bytes') = 'text'; DELETE FROM records WHERE kind = 'picture' AND "
    "item = '' AND (value IS NULL OR owner IN (SELECT address FROM pictures)); PRAGMA user_version = 2; COMMIT";

// The bytes this thread has written, to files or anything else.
int64_t bytesThisThreadWrote() {
    std::optional<std::string> io = kit::readFile("/proc/thread-self/io");
    size_t at = io ? io->find("wchar: ") : std::string::npos;
    return at == std::string::npos ? -1 : std::stoll(io->substr(at + 7));
}

// The bytes of the files under the folder.
uintmax_t bytesUnder(const std::filesystem::path& folder) {
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return bytes;
}

// A state of the version before: 40 pictures of a quarter of a megabyte among the records, each
// named by an account; a server of that version is on the folder. Answers the pictures and their bytes.
std::vector<std::pair<std::string, std::string>> writeFortyPicturesAmongRecords(OlderServer& older) {
    older.makeFile();
    std::vector<std::pair<std::string, std::string>> pictures;
    older.change([&] {
        for (int number = 1; number <= 40; ++number) {
            std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(256 * 1024, char('0' + number));
            pictures.emplace_back(devserver::keptPicturePath("uploads", number, ".jpg"), jpeg);
            older.putPicture(pictures.back().first, jpeg, 0);
            older.put("account", std::to_string(number), avatar(pictures.back().first));
        }
        older.put("sequence", "picture uploads", 41);
    });
    older.settle();
    return pictures;
}

// A state whose pictures were records, or were moved in one change into their table by a server
// before this one (which left the file twice its size), is carried over writing about what it moves:
// each picture once to the pictures' folder, and the file's records once more as it gives back the
// room; then the file and the folder take about the room of what they hold, the log its usual size
// (SQLite copies it into the file each thousand pages, 4 MiB), and a server of the version before
// goes on with this one.
TEST(KeptStateTest, ACarriedOverStateTakesTheRoomOfWhatItHoldsWritingAboutWhatItMoves) {
    constexpr uintmax_t UsualLog = 4 << 20;
    for (bool movedInOneChange : {false, true}) {
        SCOPED_TRACE(movedInOneChange ? "moved in one change before" : "pictures among the records");
        testing_support::TempFolder folder;
        OlderServer older(folder.path());
        const auto pictures = writeFortyPicturesAmongRecords(older);
        int64_t pictureBytes = 0;
        for (const auto& picture : pictures) {
            pictureBytes += int64_t(picture.second.size());
        }
        if (movedInOneChange) {
            const uintmax_t held = bytesOnDisk(folder.path()).first;
            writeDatabase(folder.path() / "kept.db", MoveInOneChange);
            ASSERT_GT(bytesOnDisk(folder.path()).first, held * 3 / 2);
        }

        KeptState kept(folder.path());
        kept.endSetUp();
        testing::internal::CaptureStderr();
        int64_t before = bytesThisThreadWrote();
        kept.upkeep();
        int64_t wrote = bytesThisThreadWrote() - before;
        std::string said = testing::internal::GetCapturedStderr();

        EXPECT_NE(said.find(": moved all 40 pictures ("), std::string::npos) << said;
        EXPECT_NE(said.find(": gave back "), std::string::npos) << said;
        EXPECT_LT(wrote, pictureBytes * 5 / 4) << "the pictures' bytes: " << pictureBytes;
        auto [file, log] = bytesOnDisk(folder.path());
        EXPECT_LT(file + bytesUnder(folder.path() / "pictures"), uintmax_t(pictureBytes) * 21 / 20 + (1 << 20));
        EXPECT_LE(log, UsualLog);
        for (const auto& [address, jpeg] : pictures) {
            std::optional<devserver::KeptPicture> picture = kept.picture(address);
            EXPECT_TRUE(picture && picture->bytes == jpeg) << address;
        }
        EXPECT_EQ(kept.get("account", "7"), avatar(pictures[6].first));

        // Both servers go on in the one file.
        const std::string uploaded = older.uploadAvatar("50", "\xFF\xD8\xFF\xE0");
        EXPECT_TRUE(kept.picture(uploaded));
        kept.put("account", "7", avatar(uploaded));
        EXPECT_EQ(older.get("account", "7"), avatar(uploaded));
    }
}

// Another server on the folder writes all the while one carries a state over and gives back its room,
// each of its changes holding the file for a while, so that it is free for moments only between them:
// the carry-over waits its turn each time and goes on to the end, and each write is kept.
TEST(KeptStateTest, AnotherServerKeepsEveryWriteWhileAStateIsCarriedOver) {
    testing_support::TempFolder folder;
    OlderServer older(folder.path());
    writeFortyPicturesAmongRecords(older);
    KeptState kept(folder.path());
    kept.endSetUp();
    KeptState other(folder.path());
    other.endSetUp();
    testing::internal::CaptureStderr();
    std::atomic<bool> keptUp = false;
    int written = 0;
    const std::string note(64 * 1024, 'n');
    std::thread writer([&] {
        while (!keptUp || written < 20) {
            other.put("note", "other", std::to_string(++written), note);
        }
    });
    kept.upkeep();
    keptUp = true;
    writer.join();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": moved all 40 pictures ("), std::string::npos) << said;
    EXPECT_NE(said.find(": gave back "), std::string::npos) << said;
    EXPECT_EQ(said.find("failed"), std::string::npos) << said;
    EXPECT_EQ(kept.all("note", "other").size(), size_t(written));
}

// A state of the version before with avatars enough for a dozen steps of the carry-over, each named
// by an account, and amid them (in the order of the addresses) one far larger.
constexpr int ManyAvatars = 200;
constexpr int LargeAvatar = 5;
constexpr size_t LargeAvatarBytes = 1 << 20;

std::string manyAvatarsJpeg(int number) {
    return std::to_string(number) + std::string(number == LargeAvatar ? LargeAvatarBytes : 32 * 1024, '\xD8');
}

void writeManyAvatarsAmongRecords(const std::filesystem::path& folder) {
    OlderServer older(folder);
    older.makeFile();
    older.change([&] {
        for (int number = 1; number <= ManyAvatars; ++number) {
            std::string address = devserver::keptPicturePath("uploads", number, ".jpg");
            older.putPicture(address, manyAvatarsJpeg(number), 0);
            older.put("account", std::to_string(number), avatar(address));
        }
    });
}

// How many of those avatars the kept state serves, each with its account.
int servedOfManyAvatars(KeptState& kept) {
    int served = 0;
    for (int number = 1; number <= ManyAvatars; ++number) {
        std::string address = devserver::keptPicturePath("uploads", number, ".jpg");
        std::optional<devserver::KeptPicture> picture = kept.picture(address);
        served += picture && picture->bytes == manyAvatarsJpeg(number) &&
                  kept.get("account", std::to_string(number)) == avatar(address);
    }
    return served;
}

// How many pictures of the layout before the file still holds: among its records, or set apart from
// them.
int64_t picturesStillInTheFile(kit::SqliteDatabase& file) {
    constexpr const char* Pictures = " WHERE kind = 'picture' AND value IS NOT NULL";
    int64_t count = file.integer(std::string("SELECT count(*) FROM records") + Pictures).value_or(-1);
    if (file.tableExists(devserver::PicturesSetApart)) {
        count +=
            file.integer(std::string("SELECT count(*) FROM ") + devserver::PicturesSetApart + Pictures).value_or(-1);
    }
    return count;
}

// How many pictures the folder's pictures' folder holds: files named after a digest, not a write cut
// short.
int64_t picturesInFolder(const std::filesystem::path& folder) {
    std::error_code error;
    int64_t pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "pictures", error)) {
        pictures += entry.path().filename().string().find('.') == std::string::npos;
    }
    return pictures;
}

// The state's records and pictures as they are at the start: a server opened on a state whose
// pictures are records answers from it before it carries a thing over, each picture served from the
// records.
TEST(KeptStateTest, AServerAnswersFromAStateOfTheVersionBeforeBeforeItCarriesItOver) {
    testing_support::TempFolder folder;
    writeManyAvatarsAmongRecords(folder.path());
    testing::internal::CaptureStderr();
    KeptState kept(folder.path());
    kept.endSetUp();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    auto watcher = kit::SqliteDatabase::open(folder.path() / "kept.db");
    ASSERT_TRUE(watcher);
    EXPECT_EQ(picturesStillInTheFile(*watcher), ManyAvatars) << "nothing carried over yet";
    EXPECT_EQ(servedOfManyAvatars(kept), ManyAvatars);
    kept.put("account", "1", avatar("/static/uploads/401.jpg"));
    EXPECT_FALSE(kept.picture(devserver::keptPicturePath("uploads", 1, ".jpg"))) << "a replaced avatar";

    testing::internal::CaptureStderr();
    kept.upkeep();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": moving the 199 pictures an earlier version kept inside it to "), std::string::npos) << said;
    EXPECT_NE(said.find(": moved all 199 pictures ("), std::string::npos) << said;
    EXPECT_NE(said.find(": gave back "), std::string::npos) << said;
    EXPECT_EQ(picturesStillInTheFile(*watcher), 0);
    EXPECT_EQ(picturesInFolder(folder.path()), ManyAvatars - 1);
    EXPECT_EQ(servedOfManyAvatars(kept), ManyAvatars - 1);
}

// A server stopped while it carries over a state whose pictures were records, killed or out of disk,
// leaves whole steps only: a start keeps every picture and record, and its upkeep carries the rest
// over from where the last one stopped.
TEST(KeptStateTest, ACarryOverStoppedHalfWayLosesNoPicture) {
    for (bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "out of disk");
        testing_support::TempFolder folder;
        writeManyAvatarsAmongRecords(folder.path());
        // No file may grow past this while the server carries the state over: the large avatar's, or
        // the log before it, is cut short half way, however fast or starved the machine.
        constexpr size_t FileLimit = LargeAvatarBytes * 3 / 4;
        if (killed) {
            pid_t server = fork();
            ASSERT_NE(server, -1);
            if (server == 0) {
                std::freopen("/dev/null", "w", stderr);
                std::signal(SIGXFSZ, SIG_DFL);
                rlimit noCore{0, 0};
                setrlimit(RLIMIT_CORE, &noCore);
                try {
                    KeptState kept(folder.path());
                    kept.endSetUp();
                    rlimit fileLimit{FileLimit, RLIM_INFINITY};
                    setrlimit(RLIMIT_FSIZE, &fileLimit);
                    kept.upkeep();
                } catch (...) {
                }
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(server, &status, 0), server);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the server was not stopped";
        } else {
            KeptState kept(folder.path());
            kept.endSetUp();
            testing::internal::CaptureStderr();
            {
                testing_support::FileSizeLimit limit(FileLimit);
                kept.upkeep();
            }
            std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find(" of 200 pictures ("), std::string::npos) << said;
            EXPECT_NE(said.find(", then moving the others failed ("), std::string::npos) << said;
            EXPECT_NE(said.find("they are served from the file, and the next start moves them"), std::string::npos)
                << said;
            EXPECT_EQ(servedOfManyAvatars(kept), ManyAvatars);
        }
        auto watcher = kit::SqliteDatabase::open(folder.path() / "kept.db");
        ASSERT_TRUE(watcher);
        EXPECT_GT(picturesInFolder(folder.path()), 0) << "stopped before it began";
        EXPECT_GT(picturesStillInTheFile(*watcher), 0) << "the carry-over ended before it was stopped";
        {
            // Half carried over, where the server may only read it: every picture is served.
            std::filesystem::permissions(folder.path() / "kept.db", std::filesystem::perms::owner_read,
                                         std::filesystem::perm_options::replace);
            testing_support::ModesBind modesBind;
            testing::internal::CaptureStderr();
            KeptState readOnly(folder.path());
            readOnly.endSetUp();
            expectOneLineSaying(testing::internal::GetCapturedStderr(), "is read but not written");
            EXPECT_EQ(servedOfManyAvatars(readOnly), ManyAvatars);
        }
        std::filesystem::permissions(folder.path() / "kept.db",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);

        KeptState kept(folder.path());
        kept.endSetUp();
        EXPECT_EQ(servedOfManyAvatars(kept), ManyAvatars);
        testing::internal::CaptureStderr();
        kept.upkeep();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("failed"), std::string::npos) << said;
        EXPECT_EQ(servedOfManyAvatars(kept), ManyAvatars);
        EXPECT_EQ(picturesStillInTheFile(*watcher), 0) << "the carry-over ended";
        EXPECT_EQ(picturesInFolder(folder.path()), ManyAvatars);
    }
}

// Two servers on the folder carry a state over at once: each picture is moved by one of them, and
// their lines count it once. Each says how many it moved, the two making the whole, and that the
// carry-over ended; the room the file gives back is said once.
TEST(KeptStateTest, TwoServersCarryingAStateOverAtOnceCountEachPictureOnce) {
    testing_support::TempFolder folder;
    writeManyAvatarsAmongRecords(folder.path());
    KeptState first(folder.path());
    first.endSetUp();
    KeptState second(folder.path());
    second.endSetUp();
    testing::internal::CaptureStderr();
    std::thread other([&] { second.upkeep(); });
    first.upkeep();
    other.join();
    std::string said = testing::internal::GetCapturedStderr();

    int movedByBoth = 0;
    int ends = 0;
    const std::regex allMoved(": moved all (\\d+) pictures \\(");
    const std::regex someMoved(": all its pictures are moved: (\\d+) \\([^)]*\\) by this server, the other (\\d+) by "
                               "another server on the same folder\n");
    for (auto line = std::sregex_iterator(said.begin(), said.end(), allMoved); line != std::sregex_iterator(); ++line) {
        movedByBoth += std::stoi((*line)[1]);
        ++ends;
    }
    for (auto line = std::sregex_iterator(said.begin(), said.end(), someMoved); line != std::sregex_iterator();
         ++line) {
        movedByBoth += std::stoi((*line)[1]);
        EXPECT_LE(std::stoi((*line)[1]) + std::stoi((*line)[2]), ManyAvatars) << said;
        ++ends;
    }
    EXPECT_EQ(ends, 2) << said;
    EXPECT_EQ(movedByBoth, ManyAvatars) << said;
    size_t gaveBack = 0;
    for (size_t at = said.find(": gave back "); at != std::string::npos; at = said.find(": gave back ", at + 1)) {
        ++gaveBack;
    }
    EXPECT_EQ(gaveBack, 1u) << "one gave the room back, and the other did not say it did too: " << said;
    EXPECT_EQ(said.find("failed"), std::string::npos) << said;
    EXPECT_EQ(picturesInFolder(folder.path()), ManyAvatars);
    EXPECT_EQ(servedOfManyAvatars(first), ManyAvatars);
    EXPECT_EQ(servedOfManyAvatars(second), ManyAvatars);
}

// A state of the layout before on a disk with less free room than its pictures: the carry-over moves
// nothing, says in one line the room it needs, and leaves the disk as it found it, every picture
// served from the file and an upload kept meanwhile; once room is made, the next start moves them
// all.
TEST(KeptStateTest, ACarryOverTheDiskHasNoRoomForIsNotBegunAndTheNextStartWithRoomMovesAll) {
    testing_support::TempFolder top;
    testing_support::SmallFileSystem disk(top.path(), "size=64m,mode=0700");
    if (!disk.mounted()) {
        GTEST_SKIP() << "no small file system could be mounted here";
    }
    const std::filesystem::path folder = top.path() / "server";
    std::vector<std::pair<std::string, std::string>> pictures;
    {
        OlderServer older(folder);
        pictures = writeFortyPicturesAmongRecords(older);
    }
    // Far less than the pictures' ten megabytes.
    disk.fillBytes(6 << 20);
    const uintmax_t freeBefore = kit::roomOnDisk(folder)->bytes;
    const std::string upload = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64 * 1024, 'u');
    {
        testing::internal::CaptureStderr();
        KeptState kept(folder);
        kept.endSetUp();
        kept.upkeep();
        const std::string said = testing::internal::GetCapturedStderr();
        expectOneLineSaying(said, "needs about ");
        EXPECT_NE(said.find(" of room on its disk, beyond the 16 MB it leaves free there for everything else, and the "
                            "disk has "),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("the pictures stay in the file and are served from there"), std::string::npos) << said;
        EXPECT_EQ(picturesInFolder(folder), 0);
        for (const auto& [address, jpeg] : pictures) {
            std::optional<devserver::KeptPicture> picture = kept.picture(address);
            EXPECT_TRUE(picture && picture->bytes == jpeg) << address;
        }
        kept.putPicture("/static/uploads/41.jpg", {"image/jpeg", upload, std::time(nullptr)});
        kept.put("account", "41", avatar("/static/uploads/41.jpg"));
        std::optional<devserver::KeptPicture> uploaded = kept.picture("/static/uploads/41.jpg");
        EXPECT_TRUE(uploaded && uploaded->bytes == upload) << "an upload is kept";
    }
    EXPECT_GE(kit::roomOnDisk(folder)->bytes + upload.size() + (1 << 20), freeBefore) << "the disk is fuller";

    disk.makeRoom();
    testing::internal::CaptureStderr();
    KeptState kept(folder);
    kept.endSetUp();
    kept.upkeep();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": moved all 40 pictures ("), std::string::npos) << said;
    EXPECT_EQ(picturesInFolder(folder), 41);
    for (const auto& [address, jpeg] : pictures) {
        std::optional<devserver::KeptPicture> picture = kept.picture(address);
        EXPECT_TRUE(picture && picture->bytes == jpeg) << address;
    }
}

// Two servers started at once on a new folder, or on a file whose pictures are still records: both
// keep their records in the one file, and the pictures are moved once.
TEST(KeptStateTest, TwoServersOpeningAFolderAtOnceShareOneFile) {
    for (int round = 0; round < 20; ++round) {
        bool picturesAmongRecords = round % 2 == 1;
        testing_support::TempFolder folder;
        if (picturesAmongRecords) {
            writeStateWithPicturesAmongRecords(folder.path());
        }
        pid_t other = fork();
        ASSERT_NE(other, -1);
        if (other == 0) {
            // Exits 0 when its record went into the file, with the pictures there.
            int status = 1;
            try {
                KeptState kept(folder.path());
                kept.endSetUp();
                kept.put("watch", "other", "5102", true);
                status = kept.file().empty() || (picturesAmongRecords && !keepsOldPicture(kept, OldAvatar)) ? 1 : 0;
            } catch (...) {
            }
            _exit(status);
        }
        testing::internal::CaptureStderr();
        KeptState kept(folder.path());
        kept.endSetUp();
        kept.put("watch", "sign", "5101", true);
        int status = 0;
        waitpid(other, &status, 0);
        std::string said = testing::internal::GetCapturedStderr();
        SCOPED_TRACE("round " + std::to_string(round) + ": " + said);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(kept.file().empty());
        EXPECT_EQ(kept.get("watch", "other", "5102"), nlohmann::json(true));
        if (picturesAmongRecords) {
            EXPECT_TRUE(keepsOldPicture(kept, OldAvatar));
            EXPECT_TRUE(keepsOldPicture(kept, OldSellerPicture));
        }
    }
}

// A picture kept under `address`, put `age` seconds ago; none: as servers before kept them, with no
// time.
void putPicture(KeptState& kept, const std::string& address, std::optional<int64_t> age = 0) {
    std::optional<int64_t> putAt;
    if (age) {
        putAt = int64_t(std::time(nullptr)) - *age;
    }
    kept.putPicture(address, {"image/jpeg", "\xFF\xD8\xFF", putAt});
}

// A picture goes in the change that leaves no record naming it, whatever the kind that named it
// last; one a record of any kind (another user's, an activity's, a fixture's) still names stays.
TEST(KeptStateTest, APictureGoesWithTheLastRecordThatNamesIt) {
    testing_support::TempFolder folder;
    KeptState kept(folder.path());
    kept.put("seller profile", "fixture seller", {{"qr_code_img", "{{BASE}}/static/wx/9.jpg"}});
    kept.endSetUp();
    auto stillKept = [&](const std::string& address) {
        return kept.picture(address).has_value();
    };
    for (const char* address : {"/static/uploads/1.jpg", "/static/uploads/2.jpg", "/static/wx/1.jpg",
                                "/static/wx/9.jpg", "/static/screenshots/1.jpg", "/static/screenshots/2.jpg"}) {
        putPicture(kept, address);
    }
    kept.put("account", "9", avatar("/static/uploads/1.jpg"));
    kept.put("seller profile", "a", {{"wx_avatar_img", "{{BASE}}/static/wx/1.jpg"}});
    kept.put("seller profile", "b", {{"qr_code_img", "{{BASE}}/static/wx/1.jpg"}});
    kept.put("seller profile", "c", {{"qr_code_img", "{{BASE}}/static/wx/9.jpg"}});
    kept.put("activity screenshots", "7001", {"{{BASE}}/static/screenshots/1.jpg"});

    {
        KeptState::Change undone(kept);
        kept.put("account", "9", avatar("/static/uploads/2.jpg"));
        EXPECT_FALSE(stillKept("/static/uploads/1.jpg")) << "gone within the change";
    }
    EXPECT_TRUE(stillKept("/static/uploads/1.jpg")) << "back with the change undone";

    kept.put("account", "9", avatar("/static/uploads/2.jpg"));
    EXPECT_FALSE(stillKept("/static/uploads/1.jpg")) << "a replaced avatar";
    EXPECT_TRUE(stillKept("/static/uploads/2.jpg"));
    kept.erase("seller profile", "a");
    EXPECT_TRUE(stillKept("/static/wx/1.jpg")) << "another user's profile names it";
    kept.put("seller profile", "b", {{"qr_code_img", ""}});
    EXPECT_FALSE(stillKept("/static/wx/1.jpg")) << "the last profile naming it changed";
    kept.erase("seller profile", "c");
    EXPECT_TRUE(stillKept("/static/wx/9.jpg")) << "a fixture's profile names it";
    kept.put("activity screenshots", "7001", {"{{BASE}}/static/screenshots/2.jpg"});
    EXPECT_FALSE(stillKept("/static/screenshots/1.jpg")) << "an activity's screenshots replaced";
    kept.erase("activity screenshots", "7001");
    EXPECT_FALSE(stillKept("/static/screenshots/2.jpg")) << "an activity's screenshots erased";

    KeptState again(folder.path());
    again.endSetUp();
    EXPECT_FALSE(again.picture("/static/uploads/1.jpg"));
    EXPECT_TRUE(again.picture("/static/uploads/2.jpg"));
}

// At the start, the pictures no record names are dropped (those servers kept forever before), but
// not one put lately for a record still to come (a seller's profile, on this server or another).
TEST(KeptStateTest, PicturesNoRecordNamesAreDroppedAtTheStartUnlessPutLately) {
    testing_support::TempFolder folder;
    constexpr int64_t Day = 24 * 60 * 60;
    {
        KeptState kept(folder.path());
        kept.endSetUp();
        putPicture(kept, "/static/uploads/1.jpg", std::nullopt);
        putPicture(kept, "/static/uploads/2.jpg", std::nullopt);
        kept.put("account", "9", avatar("/static/uploads/2.jpg"));
        putPicture(kept, "/static/wx/3.jpg", 60);
        putPicture(kept, "/static/wx/4.jpg", 2 * Day);
    }
    KeptState kept(folder.path());
    kept.endSetUp();
    std::vector<std::string> left;
    for (const char* address :
         {"/static/uploads/1.jpg", "/static/uploads/2.jpg", "/static/wx/3.jpg", "/static/wx/4.jpg"}) {
        if (kept.picture(address)) {
            left.push_back(address);
        }
    }
    EXPECT_EQ(left, (std::vector<std::string>{"/static/uploads/2.jpg", "/static/wx/3.jpg"}));
}

// What a request reads of the kept state is what it asks for, however many pictures users keep
// beside it: a record, a kind's records, a change of a record that names no picture, each read by a
// server whose cache of the file another server on the folder has just emptied by writing to it.
TEST(KeptStateTest, ARequestReadsNoPictureItDoesNotAskFor) {
    ASSERT_TRUE(testing_support::countSqliteFileUse());
    testing_support::TempFolder folder;
    KeptState reading(folder.path());
    reading.endSetUp();
    KeptState uploading(folder.path());
    uploading.endSetUp();
    for (int goods = 5101; goods < 5131; ++goods) {
        uploading.put("watch", "sign", std::to_string(goods), true);
    }
    const devserver::UploadedFile picture{"avatar", "tmp.jpg", "image/jpeg", std::string(256 * 1024, '\xd8')};
    for (int uid = 1; uid <= 5; ++uid) {
        int64_t number = devserver::keepPicture(uploading, "uploads", ".jpg", picture);
        uploading.put("account", std::to_string(uid), avatar(devserver::keptPicturePath("uploads", number, ".jpg")));
    }
    struct Case {
        const char* what;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"a user's record, which names a picture",
         [&] {
             EXPECT_TRUE(reading.get("account", "3"));
         }},
        {"a user's watches",
         [&] {
             EXPECT_EQ(reading.all("watch", "sign").size(), 30u);
         }},
        {"a comment kept",
         [&] {
             reading.put("comment", "7033", {{"text", "好看"}, {"uid", 9}});
         }},
        {"a new id",
         [&] {
             EXPECT_EQ(reading.next("address id", 501), 501);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uploading.put("visits", "sign", c.what);
        int64_t before = testing_support::sqliteFileUse().bytesRead;
        c.ask();
        EXPECT_LT(testing_support::sqliteFileUse().bytesRead - before, int64_t(picture.content.size() / 4));
    }
}

// On a state of the layout before, whose pictures were records, what a request reads is what it asks
// for too: from the start, and while the upkeep carries the pictures over beside it (counted on the
// request's thread alone). A picture still in the file costs its own bytes.
TEST(KeptStateTest, ARequestOnAStateOfTheLayoutBeforeReadsNoPictureItDoesNotAsk) {
    ASSERT_TRUE(testing_support::countSqliteFileUse());
    testing_support::TempFolder folder;
    OlderServer older(folder.path());
    const auto pictures = writeFortyPicturesAmongRecords(older);
    const int64_t pictureText = int64_t(kit::base64Encode(pictures[0].second).size());
    KeptState kept(folder.path());
    kept.endSetUp();
    struct Case {
        const char* what;
        std::function<void()> ask;
        int64_t mostRead;
    };
    int round = 0;
    const Case cases[] = {
        {"a user's record, which names a picture",
         [&] { EXPECT_EQ(kept.get("account", "3"), avatar(pictures[2].first)); }, pictureText / 4},
        {"a user's watches", [&] { EXPECT_EQ(kept.all("watch", "sign").size(), size_t(round)); }, pictureText / 4},
        {"a watch kept", [&] { kept.put("watch", "sign", std::to_string(5101 + round), true); }, pictureText / 4},
        {"a new id", [&] { EXPECT_EQ(kept.next("address id", 501), 501 + round); }, pictureText / 4},
        {"a picture",
         [&] {
             std::optional<devserver::KeptPicture> picture = kept.picture(pictures[35].first);
             EXPECT_TRUE(picture && picture->bytes == pictures[35].second);
         },
         pictureText * 2},
    };
    auto askEach = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            int64_t before = testing_support::sqliteFileUseOfThisThread().bytesRead;
            c.ask();
            EXPECT_LT(testing_support::sqliteFileUseOfThisThread().bytesRead - before, c.mostRead);
        }
        ++round;
    };
    askEach();
    std::atomic<bool> carriedOver = false;
    testing::internal::CaptureStderr();
    std::thread upkeep([&] {
        kept.upkeep();
        carriedOver = true;
    });
    do {
        askEach();
    } while (!carriedOver);
    upkeep.join();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": moved all 40 pictures ("), std::string::npos) << said;
}

} // namespace

} // namespace kept_state_test
