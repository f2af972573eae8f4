#include "kit/net/DownloadQueue.h"

#include "kit/base/Text.h"
#include "kit/net/HttpClient.h"

#include <algorithm>

namespace kit {

DownloadQueue::DownloadQueue(size_t perHost, size_t inAll, std::function<void(const std::string& url)> start)
    : m_perHost(perHost), m_inAll(inAll), m_start(std::move(start)) {}

DownloadQueue::Download* DownloadQueue::find(const std::string& url) {
    auto found = m_downloads.find(url);
    return found == m_downloads.end() ? nullptr : &found->second;
}

void DownloadQueue::join(const std::string& url, const std::string& key) {
    auto [found, isNew] = m_downloads.try_emplace(url);
    Download& download = found->second;
    auto& keys = download.decoding ? download.lateKeys : download.keys;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        keys.push_back(key);
    }
    if (isNew) {
        download.host = hostOfURL(url);
        m_queue.push_back(url);
        startQueued();
    }
}

void DownloadQueue::forget(const std::string& url, const std::string& key) {
    if (Download* download = find(url)) {
        std::erase(download->keys, key);
        std::erase(download->lateKeys, key);
    }
}

void DownloadQueue::leave(const std::string& url, const std::string& key) {
    Download* download = find(url);
    if (!download) {
        return;
    }
    forget(url, key);
    if (!download->keys.empty() || !download->lateKeys.empty()) {
        return;
    }
    download->abandoned->store(true);
    if (download->task) {
        download->task->cancel();
    }
    std::erase(m_queue, url);
    end(url);
}

void DownloadQueue::end(const std::string& url) {
    auto found = m_downloads.find(url);
    if (found == m_downloads.end()) {
        return;
    }
    if (found->second.active) {
        --m_activeCount;
        if (--m_activeByHost[found->second.host] == 0) {
            m_activeByHost.erase(found->second.host);
        }
    }
    m_downloads.erase(found);
    startQueued();
}

void DownloadQueue::cancelAll() {
    for (auto& [url, download] : m_downloads) {
        if (download.task) {
            download.task->cancel();
        }
    }
}

bool DownloadQueue::hasPlaceFor(const std::string& host) const {
    auto found = m_activeByHost.find(host);
    return m_activeCount < m_inAll && (found == m_activeByHost.end() || found->second < m_perHost);
}

void DownloadQueue::startQueued() {
    for (auto at = m_queue.begin(); at != m_queue.end() && m_activeCount < m_inAll;) {
        std::string url = *at;
        Download& download = m_downloads.at(url);
        if (!hasPlaceFor(download.host)) {
            ++at;
            continue;
        }
        at = m_queue.erase(at);
        download.active = true;
        ++m_activeCount;
        ++m_activeByHost[download.host];
        m_start(url);
        // The download may have ended at once and started others: look again from the front.
        at = m_queue.begin();
    }
}

} // namespace kit
