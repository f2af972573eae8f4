#pragma once
// One address's download for the image loader, through its stages: its body comes over the wire to a
// file beside the disk copies, is decoded from there on a decoding thread for each picture asked of
// it, and the file becomes the disk copy. A body no file could take (none could be made, the disk
// filled, the file was removed on its way) is fetched again into memory, once, keeping the download's
// place and its pictures; only the copy is lost. It lives on the loop, in the download queue; what it
// finds goes to its loader.

#include "kit/net/DecodingThreads.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class DiskImageCache;
class DownloadedFile;
class RunLoop;

class PictureDownload : public std::enable_shared_from_this<PictureDownload> {
public:
    // What a download tells its loader, on the loop. A download that has been given up tells nothing.
    class Listener {
    public:
        virtual ~Listener() = default;
        // The bound the picture `key` is asked at; none when nobody waits for it any more.
        virtual std::optional<DecodeBound> boundOf(const std::string& key) = 0;
        // A picture read from the body; null when the body could not be read for it.
        virtual void pictureDecoded(const std::string& key, std::shared_ptr<const DecodedImage> image) = 0;
        // The download ended before its body could be read: an HTTP failure or a status not 2xx.
        virtual void downloadFailed(PictureDownload& download, const HttpError& error) = 0;
        // Every picture of the body has been read; whether its file became the disk copy, and whether
        // any picture could be read from it.
        virtual void downloadDecoded(PictureDownload& download, bool stored, bool decoded) = 0;
    };
    // The loader's parts a download works with; they outlive it and its decoding.
    struct Parts {
        RunLoop& loop;
        HttpClient& client;
        DiskImageCache& disk;
        DecodingThreads& decoders;
        std::weak_ptr<Listener> listener;
    };

    PictureDownload(std::string url, Parts parts);

    const std::string& url() const { return m_url; }
    // The pictures read from its body, and those asked for once the body had gone to be read.
    const std::vector<std::string>& keys() const { return m_keys; }
    std::vector<std::string> takeKeys();
    std::vector<std::string> takeLateKeys();
    void addKey(const std::string& key);
    void forgetKey(const std::string& key);
    bool isWaitedFor() const { return !m_keys.empty() || !m_lateKeys.empty(); }

    // Its turn has come: the body is asked for.
    void start();
    // Nobody waits for it any more: its request stops and its body is not read.
    void abandon();
    // The loader ends: its request stops, and nobody hears of it.
    void stop();

private:
    enum class Stage { Waiting, OnTheWire, Decoding };

    void finished(const HttpResponse& response, std::shared_ptr<DownloadedFile> file, std::string body);
    void failed(const HttpError& error, bool inFile);
    void retryInMemory();
    // The body is read for each picture on a decoding thread, and its file kept as the disk copy once
    // a picture read from it whole; the download keeps its place in the queue until then, so bodies
    // waiting to be read are as few as downloads.
    void decode(std::shared_ptr<DownloadedFile> file, std::string body);
    struct Reading;
    static void decodeAndKeep(Reading& reading);
    std::shared_ptr<Listener> listener() const;

    std::string m_url;
    Parts m_parts;
    std::vector<std::string> m_keys;
    std::vector<std::string> m_lateKeys;
    std::shared_ptr<HttpTask> m_task;
    Stage m_stage = Stage::Waiting;
    bool m_inMemory = false; // its body comes in memory: its file could not be made, written or read
    // Set once nobody waits for it, for its decoding job.
    DecodingThreads::Abandoned m_abandoned = std::make_shared<std::atomic<bool>>(false);
};

} // namespace kit
