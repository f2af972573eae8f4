#pragma once
// The image loader's downloads, one a URL, each for the pictures asked of it. A few are on the wire
// at once, to one host and in all, as browsers keep them; the others wait their turn in the order
// they were asked for. A download keeps its place until its body is decoded, so the decodes
// waiting are bounded too. Used on the loop only.

#include "kit/net/DecodingThreads.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

class HttpTask;

class DownloadQueue {
public:
    struct Download {
        std::string host;
        std::vector<std::string> keys;     // pending pictures decoded from its body
        std::vector<std::string> lateKeys; // asked for once its body had gone to be decoded
        std::shared_ptr<HttpTask> task;
        bool active = false;   // holds a place among the downloads in flight
        bool decoding = false; // its body is with the decoding threads
        bool inMemory = false; // its body comes in memory: its file could not be made, written or read
        // Set once nobody waits for it; a download given up and asked for anew is another one.
        DecodingThreads::Abandoned abandoned = std::make_shared<std::atomic<bool>>(false);
    };

    // `start` is called when a download's turn comes; it may end the download at once.
    DownloadQueue(size_t perHost, size_t inAll, std::function<void(const std::string& url)> start);

    Download* find(const std::string& url);
    // Adds the picture `key` to the download of `url`, made and queued when new.
    void join(const std::string& url, const std::string& key);
    // Takes the picture `key` off the download of `url`: it was handed out another way.
    void forget(const std::string& url, const std::string& key);
    // As forget, for a picture nobody waits for any more: a download nobody is left for stops.
    void leave(const std::string& url, const std::string& key);
    // The download of `url` leaves its place, and those waiting take it.
    void end(const std::string& url);
    // Stops every download on the wire without calling anyone.
    void cancelAll();

    size_t activeCount() const { return m_activeCount; }
    size_t queuedCount() const { return m_queue.size(); }

private:
    bool hasPlaceFor(const std::string& host) const;
    void startQueued();

    size_t m_perHost;
    size_t m_inAll;
    std::function<void(const std::string&)> m_start;
    std::unordered_map<std::string, Download> m_downloads; // by URL
    std::deque<std::string> m_queue;                       // URLs waiting for their turn
    std::unordered_map<std::string, size_t> m_activeByHost;
    size_t m_activeCount = 0;
};

} // namespace kit
