// A server whose replies are far larger than any the app expects: every list of records in its
// fixtures holds 20,000 entries and three goods have titles of 8 MB. The first-run pages and the
// home page are walked through to their end while the app's memory stays within a bound; a reply
// too large to take fails like an unreadable one. The server runs as its own program, so that what
// it spends on building such replies is not counted as the app's.
#include "headless/FirstRunWalk.h"
#include "headless/HomeWalk.h"
#include "headless/Host.h"

#include "AppDelegate.h"
#include "MainViewController.h"

#include "HeapUse.h"
#include "TempFolder.h"

#include "kit/base/Files.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace large_replies_test {

namespace {

constexpr size_t ListLength = 20000;
constexpr size_t TitleBytes = 8 * 1024 * 1024;

bool isListOfRecords(const nlohmann::json& value) {
    return value.is_array() && !value.empty() &&
           std::all_of(value.begin(), value.end(), [](const auto& item) { return item.is_object(); });
}

// Writes `value` as JSON text with every list of records grown to ListLength by repeating its
// records (lists inside them stay). The repeats are written as `repeated` holds them: a record
// renamed in `value` alone is renamed once, not in each of its repeats. Each record is written once
// and its text repeated, which costs a fraction of copying 20,000 records.
void appendGrown(const nlohmann::json& value, const nlohmann::json& repeated, std::string& out) {
    if (isListOfRecords(value)) {
        std::vector<std::string> repeats;
        for (const auto& record : repeated) {
            repeats.push_back(record.dump());
        }
        out += '[';
        for (size_t at = 0; at < std::max(ListLength, value.size()); ++at) {
            out += at == 0 ? "" : ",";
            out += at < value.size() ? value[at].dump() : repeats[at % repeats.size()];
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        for (auto item = value.begin(); item != value.end(); ++item) {
            out += item == value.begin() ? "" : ",";
            out += nlohmann::json(item.key()).dump();
            out += ':';
            appendGrown(item.value(), repeated[item.key()], out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (size_t at = 0; at < value.size(); ++at) {
            out += at == 0 ? "" : ",";
            appendGrown(value[at], repeated[at], out);
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

// The goods ids a fixture names ("goods_id" anywhere in it).
void collectGoodsIds(const nlohmann::json& value, std::set<std::string>& ids) {
    if (value.is_object() && value.contains("goods_id") && value["goods_id"].is_string()) {
        ids.insert(value["goods_id"].get<std::string>());
    }
    if (value.is_structured()) {
        for (const auto& item : value) {
            collectGoodsIds(item, ids);
        }
    }
}

// The shipped fixtures, every JSON file's lists grown, and three goods of the goods catalogue named
// with 8 MB of text each: the first that no other file names by its id (a list that names a goods
// by its id shows it once for each of its 20,000 repeats), which the lists made from the catalogue
// show.
void writeLargeFixtures(const std::filesystem::path& folder) {
    std::filesystem::copy(ZORVA_DEVSERVER_FIXTURES, folder, std::filesystem::copy_options::recursive);
    std::map<std::filesystem::path, nlohmann::json> files;
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        auto json = nlohmann::json::parse(kit::readFile(entry.path()).value_or(""), nullptr, false);
        if (!json.is_discarded()) {
            if (entry.path().filename() != "catalogue.json") {
                collectGoodsIds(json, named);
            }
            files[entry.path()] = std::move(json);
        }
    }
    for (auto& [path, json] : files) {
        nlohmann::json shown = json;
        if (path.filename() == "catalogue.json") {
            std::string title;
            while (title.size() < TitleBytes) {
                title += "韩版宽松加厚羊羔绒连帽卫衣";
            }
            size_t renamed = 0;
            for (auto& goods : shown["goods"]) {
                if (renamed < 3 && !named.count(goods.value("goods_id", ""))) {
                    goods["goods_name"] = title;
                    ++renamed;
                }
            }
        }
        std::string text;
        appendGrown(shown, json, text);
        ASSERT_TRUE(kit::writeFileAtomically(path, text)) << path;
    }
}

// The local API server program on a free port, serving `fixtures`, until the test ends.
class ServerProgram {
public:
    explicit ServerProgram(const std::filesystem::path& fixtures) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string folder = fixtures.string();
        const char* arguments[] = {ZORVA_DEVSERVER_PROGRAM, "--port", "0", "--fixtures", folder.c_str(), nullptr};
        if (posix_spawn(&m_pid, ZORVA_DEVSERVER_PROGRAM, &actions, nullptr, const_cast<char**>(arguments), environ) !=
            0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The program prints its address once it listens (nothing when it ends first).
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') {
            m_base += c;
        }
        ::close(out[0]);
    }
    ~ServerProgram() {
        if (m_pid > 0) {
            // Its threads may still be writing replies nobody reads: it is not asked, it is ended.
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;

    const std::string& base() const { return m_base; }

private:
    pid_t m_pid = -1;
    std::string m_base;
};

TEST(LargeRepliesTest, TheFirstRunAndTheHomePageKeepTheAppsMemoryWithinBounds) {
    testing_support::TempFolder fixtures;
    writeLargeFixtures(fixtures.path());
    ServerProgram server(fixtures.path());
    ASSERT_EQ(server.base().rfind("http://", 0), 0u) << "the local API server did not start";

    testing_support::PeakMemoryWatch peak;
    headless::HostOptions options;
    for (const char* key :
         {"api_base", "stat_base", "asset_base", "short_url_base", "mobile_site_base", "web_site_base"}) {
        options.configuration[key] = server.base();
    }
    headless::Host host([] { return std::make_shared<AppDelegate>(); }, options);
    ASSERT_TRUE(host.launch());
    testing_support::TempFolder pictures;
    headless::walkFirstRun(host, pictures.path());
    ASSERT_TRUE(std::dynamic_pointer_cast<MainViewController>(AppDelegate::current()->nav()->topViewController()))
        << "the first-run pages end at the root screen";
    headless::walkHome(host, pictures.path());
    host.terminate();

    // The app itself, its pictures and the layouts of two pages take some tens of megabytes; a
    // reply taken whole would take gigabytes.
    EXPECT_LT(peak.grownMegabytes(), 200);
}

} // namespace

} // namespace large_replies_test
