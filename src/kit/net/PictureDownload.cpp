/*
 * Fetches one picture and decodes it at the bound of each key waiting for it. start() sends the
 * request, finished() passes a good body to decode(), and decodeAndKeep() does the heavy work on a
 * decoder, from where results are posted back to the loop. m_stage tells which reports still
 * count, and m_abandoned is shared with the decoding job. A file that cannot be written or has
 * vanished leads to a second fetch into memory.
 */
#include "kit/net/PictureDownload.h"

#include "kit/base/RunLoop.h"
#include "kit/net/DiskImageCache.h"
#include "kit/net/PictureDecoding.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace kit {

// A body on its way through a decoding thread, and what came of it.
struct PictureDownload::Reading {
    std::string url;
    std::vector<std::pair<std::string, DecodeBound>> pictures;
    std::shared_ptr<DownloadedFile> file; // null for a body in memory
    std::string body;
    double now = 0;
    DiskImageCache* disk = nullptr;

    // One for each entry of `pictures`, in the same order; null where decoding failed.
    std::vector<std::shared_ptr<const DecodedImage>> images;
    bool fileGone = false;
    bool stored = false;
    bool decoded = false;
};

PictureDownload::PictureDownload(std::string url, Parts parts) : m_url(std::move(url)), m_parts(std::move(parts)) {}

std::vector<std::string> PictureDownload::takeKeys() {
    return std::exchange(m_keys, {});
}

std::vector<std::string> PictureDownload::takeLateKeys() {
    return std::exchange(m_lateKeys, {});
}

// Once decoding has begun the list of pictures is already drawn up, so a key that comes then is
// set aside as late instead of being taken for one that is served.
void PictureDownload::addKey(const std::string& key) {
    auto& keys = m_stage == Stage::Decoding ? m_lateKeys : m_keys;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        keys.push_back(key);
    }
}

void PictureDownload::forgetKey(const std::string& key) {
    std::erase(m_keys, key);
    std::erase(m_lateKeys, key);
}

std::shared_ptr<PictureDownload::Listener> PictureDownload::listener() const {
    return m_parts.listener.lock();
}

void PictureDownload::start() {
    auto self = shared_from_this(); // a request refused at once may end this download
    HttpRequest request;
    request.url = m_url;
    request.timeoutSeconds = 15;
    request.useCache = false; // the loader keeps its own disk copy
    request.maxBodyBytes = HttpBodyLimit::Picture;
    // The body goes straight to a file beside the disk copies, so a big picture never sits in memory
    // whole; it is decoded from there and renamed into place. When no file can take it, it comes in
    // memory, within the same limit.
    std::shared_ptr<DownloadedFile> file = m_inMemory ? nullptr : m_parts.disk.newDownloadFile(m_url);
    // Stays set when no file could be made, so a later start() does not try for one again.
    m_inMemory = !file;
    if (file) {
        request.bodyFile = file->path();
    }
    m_stage = Stage::OnTheWire;
    // The callbacks hold the download weakly, so a request under way does not keep it alive. The
    // file is held by the finish callback until it is handed on.
    std::weak_ptr<PictureDownload> weak = self;
    HttpCallbacks callbacks;
    callbacks.onFinish = [weak, file](const HttpResponse& response, std::string body) mutable {
        if (auto download = weak.lock()) {
            download->finished(response, std::move(file), std::move(body));
        }
    };
    callbacks.onFail = [weak, inFile = bool(file)](const HttpError& error) {
        if (auto download = weak.lock()) {
            download->failed(error, inFile);
        }
    };
    auto task = m_parts.client.send(std::move(request), std::move(callbacks));
    // send() may report back before it returns, and a retry from there may already have set a
    // newer task. Only a task still running is kept, so that one is not overwritten by a finished
    // one.
    if (task->isRunning() && m_stage == Stage::OnTheWire) {
        m_task = task;
    }
}

void PictureDownload::abandon() {
    // The flag is set before the cancel, so a report the cancel itself brings about is ignored.
    m_abandoned->store(true);
    stop();
}

void PictureDownload::stop() {
    // m_task is emptied before the cancel, so a call that comes back here finds nothing left to
    // cancel.
    if (auto task = std::exchange(m_task, nullptr)) {
        task->cancel();
    }
}

void PictureDownload::finished(const HttpResponse& response, std::shared_ptr<DownloadedFile> file, std::string body) {
    // A report for an abandoned download, or one that comes after decoding has begun, is dropped.
    if (m_abandoned->load() || m_stage != Stage::OnTheWire) {
        return;
    }
    m_task.reset();
    if (response.statusCode < 200 || response.statusCode > 299) {
        file.reset(); // gone before anyone hears of the failure
        HttpError error;
        error.code = HttpError::BadServerResponse;
        error.description = "The picture could not be fetched (status " + std::to_string(response.statusCode) + ").";
        if (auto owner = listener()) {
            owner->downloadFailed(*this, error);
        }
        return;
    }
    decode(std::move(file), std::move(body));
}

void PictureDownload::failed(const HttpError& error, bool inFile) {
    if (m_abandoned->load() || m_stage != Stage::OnTheWire) {
        return;
    }
    m_task.reset();
    bool fileFailed = error.code == HttpError::CannotCreateFile || error.code == HttpError::CannotWriteToFile;
    // Only a download into a file is tried again. The retry has no file, so a second failure goes
    // to the listener and the retries cannot go round forever.
    if (inFile && fileFailed) {
        retryInMemory();
    } else if (auto owner = listener()) {
        owner->downloadFailed(*this, error);
    }
}

void PictureDownload::retryInMemory() {
    m_inMemory = true;
    // Late keys have not been decoded either, so they join the rest for the next decode.
    m_keys.insert(m_keys.end(), m_lateKeys.begin(), m_lateKeys.end());
    m_lateKeys.clear();
    start();
}

void PictureDownload::decode(std::shared_ptr<DownloadedFile> file, std::string body) {
    // Set before the keys are gone through, so keys added from here on count as late.
    m_stage = Stage::Decoding;
    auto reading = std::make_shared<Reading>();
    reading->url = m_url;
    reading->file = std::move(file);
    reading->body = std::move(body);
    // Taken here, before the work leaves for the decoder, which uses it when the file is kept.
    reading->now = m_parts.loop.now();
    reading->disk = &m_parts.disk;
    if (auto owner = listener()) {
        for (const auto& key : m_keys) {
            // A key the listener has no bound for is left out. With no keys left, nothing is
            // decoded or stored.
            if (auto bound = owner->boundOf(key)) {
                reading->pictures.emplace_back(key, *bound);
            }
        }
    }
    std::weak_ptr<PictureDownload> weak = weak_from_this();
    std::weak_ptr<Listener> owner = m_parts.listener;
    RunLoop* loop = &m_parts.loop;
    // The job owns `reading` and holds the download and listener weakly, so either may go while it
    // runs.
    m_parts.decoders.submit(m_abandoned, [weak, owner, loop, reading] {
        decodeAndKeep(*reading);
        if (reading->fileGone) {
            // Removed on its way (the cache was cleared): the picture is fetched again.
            loop->post([weak] {
                auto download = weak.lock();
                // The download may have been abandoned or moved on between the post and this call,
                // so its state is checked again on the loop.
                if (download && !download->m_abandoned->load() && download->m_stage == Stage::Decoding) {
                    download->retryInMemory();
                }
            });
            return;
        }
        for (size_t i = 0; i < reading->pictures.size(); ++i) {
            // Each picture is posted on its own and needs only the listener, not the download. A
            // null image is posted too, so the listener hears of a key whose decode failed.
            loop->post([owner, key = reading->pictures[i].first, image = std::move(reading->images[i])] {
                if (auto listener = owner.lock()) {
                    listener->pictureDecoded(key, image);
                }
            });
        }
        // Posted after the pictures. `stored` and `decoded` are copied, so the call does not hold
        // on to `reading`.
        loop->post([weak, owner, stored = reading->stored, decoded = reading->decoded] {
            auto download = weak.lock();
            auto listener = owner.lock();
            if (download && listener && !download->m_abandoned->load()) {
                listener->downloadDecoded(*download, stored, decoded);
            }
        });
    });
}

void PictureDownload::decodeAndKeep(Reading& reading) {
    // A file is read through one descriptor, which stays valid when the file is renamed. The file is
    // in place, or gone, before anyone hears of the pictures.
    int descriptor = reading.file ? ::open(reading.file->path().c_str(), O_RDONLY | O_CLOEXEC) : -1;
    // `images` stays empty here, so the caller must look at fileGone before it pairs images with
    // pictures.
    if (reading.file && descriptor < 0) {
        reading.fileGone = true;
        return;
    }
    // The body is decoded afresh for each key, since each has its own bound.
    for (const auto& [key, bound] : reading.pictures) {
        DecodedPicture picture = reading.file ? decodeFile(descriptor, bound) : decodeMemory(reading.body, bound);
        reading.decoded = reading.decoded || picture.image;
        // Only a file whose picture decoded and was whole is kept, and once is enough for all
        // keys. If keeping fails, `stored` stays false and the next good picture tries again. A
        // body in memory is not stored.
        if (picture.image && picture.whole && !reading.stored && reading.file) {
            reading.stored = reading.disk->keepDownload(*reading.file, reading.url, reading.now);
        }
        // Pushed even when null, to keep `images` in step with `pictures`.
        reading.images.push_back(std::move(picture.image));
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    // The body and this hold on the file are let go before the results are posted.
    reading.file.reset();
    reading.body = {};
}

} // namespace kit
