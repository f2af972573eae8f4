#pragma once
// The pictures of outgoing shares: the downloads (bounded in time and size, http and https only,
// never blocking the loop) and the fitting of a picture to what an outside client takes (WeChat
// thumbnails, Weibo pictures), re-encoded as JPEG and scaled down until it fits. Each picture is
// read no larger than its use needs; the fitting is work for a decoding thread, off the loop.

#include "kit/net/HttpClient.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace SharePicture {

constexpr double DownloadTimeoutSeconds = 15;
// What a picture from the server may weigh: its decoding is bounded by itself.
constexpr size_t MaxDownloadBytes = kit::HttpBodyLimit::Picture;
// What WeChat takes as a thumbnail, and the largest picture a Weibo message carries here.
constexpr size_t MaxThumbnailBytes = 32000;
constexpr size_t MaxWeiboPictureBytes = 100000;
// Side of a scaled WeChat thumbnail, in pixels.
constexpr double ThumbnailSide = 90;

// Downloads `url`; `completion` runs once on the loop with the bytes, or with nothing when the
// address is not http(s), the download fails, times out or passes the size cap. Returns the running
// download (cancel() drops it and its completion), or null when it ended before returning.
std::shared_ptr<kit::HttpTask> download(const std::string& url, std::function<void(std::string data)> completion);

// `data` when it is a picture of at most `maxBytes`; otherwise the picture as JPEG at
// `firstQuality` and then, while still too large, at lower qualities and smaller sizes. Empty when
// `data` is no picture or cannot be made to fit.
std::string fitWithin(std::string_view data, size_t maxBytes, double firstQuality);
// A picture within what a Weibo message carries; empty when `data` is no picture or cannot fit.
std::string weiboPicture(std::string_view data);
// The quality that shrinks `length` bytes towards `target` in proportion, at most 1.
double proportionalQuality(size_t target, size_t length);
// The picture redrawn at `side` × `side` pixels and encoded as JPEG; empty when `data` is no picture.
std::string scaledSquare(std::string_view data, double side);
// A picture of the bundle encoded as PNG, or as JPEG at `quality`; empty when it is missing.
std::string bundlePNG(const std::string& name);
std::string bundleJPEG(const std::string& name, double quality);
// `data` when it is a picture (PNG, JPEG ...); otherwise empty.
std::string pictureOrNothing(std::string data);

} // namespace SharePicture
