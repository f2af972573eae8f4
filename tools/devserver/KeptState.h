#pragma once
// What the local server's requests change (watched goods, accounts, addresses, credits, gift stock,
// activities, uploads, ...), kept in one place for all its routes: JSON records by kind, owner and
// item, over the records the routes make from the fixtures while they are set up.
//
// Without a folder the records live as long as the server (the tests, the headless walk: every run
// starts from the fixtures). With one (`make run`) they are kept in a SQLite file there and read at
// the next start, on top of the fixtures. Every server started on the folder reads and writes the
// same file: what a route reads and changes of it is one transaction of the file (Change), so two
// servers lose no change of either, and a kill loses at most the change being written.
//
// Uploaded pictures are kept apart from the records (KeptPictures.h), a file each in the folder's
// "pictures" folder (PictureFiles.h), in memory where the records are: each is kept only while a
// record names the address it is served at, and the change that replaces or erases the last record
// naming one drops it (its file goes once the change is kept). Those that earlier versions kept in
// the file (among the records, PicturesAmongRecords.h, set apart from them as the file is opened, or
// in a table of their own), as a server of such a version on the same folder still does, are served
// and dropped as well, and carried over to the folder by the upkeep (upkeep(), startUpkeep()).
//
// Every connection to the file writes in its turn (kit::SqliteDatabase::takeTurnsAt): the routes', the
// upkeep's and those of other servers on the folder.
//
// Every member may be called from any thread.

#include "KeptPictures.h"
#include "PictureFiles.h"
#include "PicturesAmongRecords.h"
#include "PicturesCarriedOver.h"
#include "PicturesWantedFirst.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

class KeptState : private KeptRecords {
public:
    // Bumped when the records' meaning changes: a file of another version is set aside, never read,
    // but for one of version 1, whose pictures were records, which is given version 2's table for them
    // as it is opened and read as it is. Version 2 kept its pictures in that table; this one keeps them
    // in the pictures' folder, and carries over those it finds in the file, while it answers
    // (upkeep()). The records mean the same to both, so a server of version 2 still running on the
    // folder goes on with them.
    static constexpr int64_t Version = 2;
    static constexpr const char* FileName = "kept.db";

    // Keeps the records in memory only.
    KeptState();
    // Keeps them in `folder`/kept.db, made with the folder when missing. A file the server cannot
    // read (damaged, of another version, not a database) is renamed beside itself
    // ("kept.db.damaged-<time>", "kept.db.other-version-<time>") with one line on stderr naming it,
    // and a new one is made; where none can be used at all, the records are kept in memory and a
    // line says so. A file the server may read but not write (a link in its place, never written
    // through nor renamed while what it leads to is sound; a file or folder it may not write; a file
    // that cannot be opened for writing for another reason than damage or another server holding it,
    // such as a full disk or no free inode) is read, and what requests change is kept in memory on
    // top of it, with one line saying so; so is one whose pictures' folder it may not write (a link in
    // its place, never written through, or a folder of modes that forbid it). The pictures' folder is
    // set aside with a file set aside ("pictures.damaged-<time>"), as the pictures its records name.
    explicit KeptState(const std::filesystem::path& folder);
    ~KeptState();
    KeptState(const KeptState&) = delete;
    KeptState& operator=(const KeptState&) = delete;

    // The file the records are kept in; empty in memory.
    const std::filesystem::path& file() const { return m_file; }

    // Carries the pictures the file holds the ways of earlier versions over to the pictures' folder,
    // then gives the file back the room they took and any other worth giving back (StateUpkeep.h): on a
    // connection of its own, holding the file for moments in its turn, so the routes are answered as
    // quickly meanwhile and other servers on the folder keep their writes; a stop at any moment, a kill
    // included, loses nothing, and the next start goes on from there. What it does and how far it is
    // are told in lines on stderr. Nothing to do where the records are in memory or only read. Takes
    // the steps on the calling thread, until it is done, stops, finds too little room on the disk or a
    // step fails (a line says so, and the next start tries again).
    void upkeep();
    // Takes them on a thread of its own, from after the set-up; the state's end stops it at the end of
    // its step.
    void startUpkeep();

    // Until this is called, every record written is one of the fixtures': kept in memory only, under
    // whatever the file holds, and every record read is one of those. The server ends the set-up
    // once its routes are made; then the pictures no record names are dropped.
    void endSetUp();

    std::optional<nlohmann::json> get(std::string_view kind, std::string_view owner, std::string_view item = {});
    void put(std::string_view kind, std::string_view owner, std::string_view item, const nlohmann::json& value);
    void put(std::string_view kind, std::string_view owner, const nlohmann::json& value) {
        put(kind, owner, {}, value);
    }
    // A fixture's record erased stays erased.
    void erase(std::string_view kind, std::string_view owner, std::string_view item = {});

    struct Record {
        std::string owner;
        std::string item;
        nlohmann::json value;
    };
    // Every record of the kind, by owner and item.
    std::vector<Record> all(std::string_view kind);
    // Every record of the kind and owner, by item.
    std::vector<Record> all(std::string_view kind, std::string_view owner);

    // Counts every change of the records of `kind`, whoever makes it (a server of another version
    // on the same file too: the file counts them itself), so that a record made from them (a summary
    // kept beside them) can tell whether it still stands for them. Called while the routes are set up.
    void countChangesOf(std::string_view kind);
    // How many times the records of `kind` and `owner` have changed since their changes were first
    // counted; none where they are not counted (the count could not be set up, or is not asked for).
    std::optional<int64_t> changesOf(std::string_view kind, std::string_view owner);

    // The uploaded pictures, by the address each is served at. Put after the set-up.
    void putPicture(std::string_view address, const KeptPicture& picture);
    // Nothing for an address no picture is kept at, or one whose bytes cannot be read.
    std::optional<KeptPicture> picture(std::string_view address);

    // The next number of a sequence (new ids): `first` the first time, then one more each time.
    int64_t next(std::string_view sequence, int64_t first);

    // Reads and changes as one transaction: nothing else reads or writes the records meanwhile, in
    // this server or in another one on the same folder. Changes made without one are each a
    // transaction of their own; a change made inside another is part of it.
    class Change {
    public:
        enum class Start {
            Now,
            // At the first read or change on this thread: the server answers every route in a
            // change, and a route that keeps nothing (a picture, a reply a test holds back) must not
            // hold up the others.
            AtFirstUse,
        };
        explicit Change(KeptState& state, Start start = Start::Now);
        // Undoes every change unless commit() succeeded.
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

        // False when the records could not be reached (another server held them past the wait, the
        // file failed): nothing read is right and nothing is kept.
        bool begun() const { return m_begun; }
        // Keeps the changes; false, and none of them kept, when a read or a write failed on the way
        // or the commit did.
        bool commit();

    private:
        friend class KeptState;
        void start();

        KeptState& m_state;
        std::unique_lock<std::recursive_mutex> m_lock;
        Change* m_outerWaiting = nullptr;
        bool m_waiting = false;
        bool m_started = false;
        bool m_outermost = false;
        bool m_begun = false;
        bool m_finished = false;
    };

private:
    // Opens the file for writing, or reads it into memory where it may be read but not written, with
    // why in `onlyRead`; false, with why in `problem`, when neither can be done. Where the file itself
    // is at fault, `fault` names how it is set aside ("damaged", "other-version").
    bool openOrRead(std::optional<std::string>& onlyRead, std::string& problem, const char*& fault);
    // Opens the file and makes it ready; false, with why in `problem`, when it cannot be used. `busy`
    // says that another server held it past the wait.
    bool openFile(std::string& problem, const char*& fault, bool& busy);
    bool prepareFile(std::string& problem, const char*& fault);
    // Why the file may be read but not written, as its place and modes tell; nothing when they let it
    // be written, or when it is no file to read at all.
    std::optional<std::string> whyOnlyRead() const;
    // Whether a plain file the server may read is in the file's place.
    bool isFileToRead() const;
    // Reads the file, through a link in its place, into a database in memory, writing nothing.
    bool readIntoMemory(std::string& problem, const char*& fault);
    // Copies every row of the file's table into the same table in memory.
    bool copyIntoMemory(kit::SqliteDatabase& file, const std::string& table, std::string& problem, const char*& fault);
    void setAside(const std::string& why, const char* label);
    void openInMemory();

    // Reads the file's record: nullopt when it has none, a null JSON for an erased one.
    std::optional<std::optional<nlohmann::json>> keptRecord(const Key& key);
    // Writes the record, and drops each picture its former value named that no record names now.
    void write(const Key& key, const std::optional<nlohmann::json>& value);
    void writeRow(const Key& key, const std::optional<nlohmann::json>& value);

    bool stoppingUpkeep() const { return m_stopUpkeep.load(); }
    // Once a change has ended: the files of the pictures it dropped go where it was kept.
    void afterChange(bool kept);
    // Whether the picture was dropped by the change under way, or, where the file is only read, since
    // the start.
    bool isDropped(const std::string& address) const;

    // The file's records and pictures as the pictures' clean-up asks for them.
    std::optional<std::string> keptText(const Key& key) override;
    bool anyRecordHolds(const std::string& text) override;
    std::optional<std::vector<std::pair<std::string, std::optional<int64_t>>>> pictureTimes() override;
    bool keepsPicture(const std::string& address) override;
    void erasePicture(const std::string& address) override;

    // The picture the file keeps at the address the ways of earlier versions, as kept.
    std::optional<PictureAsKept> pictureInFile(const std::string& address);

    std::vector<Record> merged(std::string_view kind, const std::optional<std::string_view>& owner);
    // A failed statement: the change under way keeps nothing, and the reason goes to stderr.
    void noteFailure(const char* doing);
    void noteFailure(const char* doing, const std::string& why);
    // One line on stderr about the kept state: "zorva_devserver: the kept state <file>: <what>".
    void say(const std::string& what) const;
    // Starts the change waiting for its first use on this thread, if any. Every member that reads or
    // writes calls it before it takes the lock.
    void startWaitingChange();
    // Inside a change that failed: the file is left alone until it ends.
    bool inFailedChange() const { return m_changeDepth > 0 && m_changeFailed; }

    std::recursive_mutex m_mutex;
    std::filesystem::path m_file;
    std::unique_ptr<kit::SqliteDatabase> m_database;
    std::map<Key, nlohmann::json> m_fixtures;
    // The kinds whose changes the database counts.
    std::set<std::string, std::less<>> m_countedKinds;
    PictureCleanUp m_pictures;
    // The pictures' folder, where the records are kept in a file or read from one: beside the file,
    // or beside the one a link in its place leads to. Written only where the file is.
    std::filesystem::path m_picturesFolder;
    std::optional<PictureFiles> m_pictureFiles;
    bool m_writesPictureFiles = false;
    // The pictures the change under way dropped: their files go once it is kept.
    std::vector<std::string> m_droppedInChange;
    // Where the file is only read: the pictures of the folder dropped since the start.
    std::set<std::string, std::less<>> m_hiddenPictures;
    bool m_settingUp = true;
    int m_changeDepth = 0;
    bool m_changeFailed = false;
    std::atomic<bool> m_stopUpkeep = false;
    std::thread m_upkeep;
    PicturesWantedFirst m_wantedFirst;
};

} // namespace devserver
