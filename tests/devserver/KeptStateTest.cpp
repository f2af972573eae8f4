// The local server's kept state: the fixtures' records under what requests changed, a file it
// cannot read set aside, two servers on one folder, a kill in the middle of a change, and the
// uploaded pictures kept beside the records.
#include "KeptState.h"

#include "ProcessLimits.h"
#include "SmallFileSystem.h"
#include "SqliteFileUse.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/Sqlite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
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

// A kept state that has been used: a watched goods.
void writeUsedState(const std::filesystem::path& state) {
    KeptState writer(state);
    writer.endSetUp();
    writer.put("watch", "sign", "5101", true);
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

    testing::internal::CaptureStderr();
    KeptState again(folder);
    again.endSetUp();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(again.get("watch", "sign", "5101"), nlohmann::json(true));
    EXPECT_FALSE(again.get("watch", "sign", "5102")) << "nothing was kept";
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder top;
        const std::filesystem::path folder = top.path() / "server";
        const std::filesystem::path elsewhere = top.path() / "elsewhere";
        bool linked = std::string(c.what).find("link") != std::string::npos;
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

nlohmann::json avatar(const std::string& address) {
    return {{"uid", 9}, {"avatar", {{"avatar_200_200", "{{BASE}}" + address}}}};
}

// What the version before kept, its pictures among the records (kind "picture", the address as the
// owner, a value of the type, the Base64 bytes and the time put): an avatar an account names, a
// seller's picture kept before pictures had a time, the record of a picture dropped, and a fixture's
// gift erased.
constexpr const char* OldAvatar = "/static/uploads/1.jpg";
constexpr const char* OldSellerPicture = "/static/wx/2.jpg";
const std::string OldJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "kept by the version before";
const nlohmann::json OldAccount = avatar(OldAvatar);

void writeStateWithPicturesAmongRecords(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto database = kit::SqliteDatabase::open(folder / "kept.db");
    ASSERT_TRUE(database);
    // Written without waiting for the disk: the test reads it back, no power is cut.
    ASSERT_TRUE(database->execute(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; CREATE TABLE records(kind TEXT NOT NULL, owner TEXT NOT "
        "NULL, item TEXT NOT NULL, value TEXT, PRIMARY KEY(kind, owner, item)) WITHOUT "
        "ROWID; PRAGMA application_id = 1514885972; PRAGMA user_version = 1"));
    const std::string bytes = kit::base64Encode(OldJpeg);
    const std::pair<std::pair<const char*, std::string>, std::optional<nlohmann::json>> records[] = {
        {{"account", "9"}, OldAccount},
        {{"picture", OldAvatar},
         nlohmann::json{{"type", "image/jpeg"}, {"bytes", bytes}, {"put_at", int64_t(std::time(nullptr)) - 2 * 86400}}},
        {{"seller profile", "a"}, nlohmann::json{{"wx_avatar_img", std::string("{{BASE}}") + OldSellerPicture}}},
        {{"picture", OldSellerPicture}, nlohmann::json{{"type", "image/jpeg"}, {"bytes", bytes}}},
        {{"picture", "/static/uploads/0.jpg"}, std::nullopt},
        {{"gift", "302"}, std::nullopt},
    };
    kit::SqliteStatement* insert = database->prepare("INSERT INTO records VALUES (?1, ?2, '', ?3)");
    for (const auto& [key, value] : records) {
        std::optional<std::string> text = value ? std::optional(value->dump()) : std::nullopt;
        ASSERT_TRUE(insert && insert->bindAll(key.first, key.second, text) &&
                    insert->step() == kit::SqliteStatement::StepResult::Done)
            << database->lastError();
    }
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

} // namespace

} // namespace kept_state_test
