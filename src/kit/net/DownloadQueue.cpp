/*
 * Keeps one place per URL in m_places from its first join until end, with m_queue holding those
 * still to start. Both join and end call startQueued, which starts queued URLs while the host and
 * total limits allow. Slots are counted before a download starts and given back in end, so a
 * started download must reach end.
 */
#include "kit/net/DownloadQueue.h"

#include "kit/base/Text.h"
#include "kit/net/PictureDownload.h"

#include <algorithm>

namespace kit {

DownloadQueue::DownloadQueue(size_t perHost, size_t inAll, Make make)
    : m_perHost(perHost), m_inAll(inAll), m_make(std::move(make)) {}

PictureDownload* DownloadQueue::find(const std::string& url) {
    auto found = m_places.find(url);
    return found == m_places.end() ? nullptr : found->second.download.get();
}

void DownloadQueue::join(const std::string& url, const std::string& key) {
    auto [found, isNew] = m_places.try_emplace(url);
    Place& place = found->second;
    if (isNew) {
        place.host = hostOfURL(url);
        place.download = m_make(url);
    }
    // The key goes on before startQueued, as a download that ends at once erases this place.
    place.download->addKey(key);
    if (isNew) {
        m_queue.push_back(url);
        startQueued();
    }
}

void DownloadQueue::forget(const std::string& url, const std::string& key) {
    if (PictureDownload* download = find(url)) {
        download->forgetKey(key);
    }
}

void DownloadQueue::leave(const std::string& url, const std::string& key) {
    PictureDownload* download = find(url);
    if (!download) {
        return;
    }
    download->forgetKey(key);
    if (download->isWaitedFor()) {
        return;
    }
    download->abandon();
    // Must come before end, whose startQueued looks up each queued URL with at() and would throw
    // for one without a place.
    std::erase(m_queue, url);
    end(url);
}

void DownloadQueue::end(const std::string& url) {
    auto found = m_places.find(url);
    if (found == m_places.end()) {
        return;
    }
    // A download still queued holds no slot, so no count drops.
    if (found->second.active) {
        --m_activeCount;
        if (--m_activeByHost[found->second.host] == 0) {
            m_activeByHost.erase(found->second.host);
        }
    }
    m_places.erase(found);
    startQueued();
}

void DownloadQueue::cancelAll() {
    for (auto& [url, place] : m_places) {
        place.download->stop();
    }
}

bool DownloadQueue::hasPlaceFor(const std::string& host) const {
    auto found = m_activeByHost.find(host);
    return m_activeCount < m_inAll && (found == m_activeByHost.end() || found->second < m_perHost);
}

void DownloadQueue::startQueued() {
    for (auto at = m_queue.begin(); at != m_queue.end() && m_activeCount < m_inAll;) {
        std::string url = *at;
        Place& place = m_places.at(url);
        if (!hasPlaceFor(place.host)) {
            // A full host is passed over, not waited for: with perHost 2 and two running there,
            // the next host's URL starts first.
            ++at;
            continue;
        }
        at = m_queue.erase(at);
        place.active = true;
        ++m_activeCount;
        ++m_activeByHost[place.host];
        // Holds the download through start, during which end may erase its place.
        std::shared_ptr<PictureDownload> download = place.download;
        download->start();
        // The download may have ended at once and started others: look again from the front.
        at = m_queue.begin();
    }
}

} // namespace kit
