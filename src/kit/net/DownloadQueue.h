#pragma once
// The image loader's downloads, one a URL, each for the pictures asked of it. A few are on the wire
// at once, to one host and in all, as browsers keep them; the others wait their turn in the order
// they were asked for. A download keeps its place until its body is decoded, so the decodes
// waiting are bounded too. What a download goes through is its own (PictureDownload). Used on the
// loop only.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace kit {

class PictureDownload;

class DownloadQueue {
public:
    using Make = std::function<std::shared_ptr<PictureDownload>(const std::string& url)>;

    // `make` makes the download of a URL asked for anew; it starts when its turn comes, and may end
    // at once.
    DownloadQueue(size_t perHost, size_t inAll, Make make);

    PictureDownload* find(const std::string& url);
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
    struct Place {
        std::string host;
        bool active = false; // among the downloads in flight
        std::shared_ptr<PictureDownload> download;
    };

    bool hasPlaceFor(const std::string& host) const;
    void startQueued();

    size_t m_perHost;
    size_t m_inAll;
    Make m_make;
    std::unordered_map<std::string, Place> m_places; // by URL
    std::deque<std::string> m_queue;                 // URLs waiting for their turn
    std::unordered_map<std::string, size_t> m_activeByHost;
    size_t m_activeCount = 0;
};

} // namespace kit
