#include "SharePicture.h"

#include "BundlePicture.h"

#include "kit/base/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace SharePicture {

namespace {

// Each try at fitting a picture lowers the quality or, below this quality, the size.
constexpr double LowestQuality = 0.3;
constexpr double ScaleStep = 0.7;
constexpr int MaxTries = 12;
// A picture with more pixels than this many per byte allowed never fits as JPEG: it is read
// smaller at once, so a large photo costs one scaled reading instead of many encodings.
constexpr double PixelsPerByte = 8;
// Enough of a picture to tell that it is one: read at this size, a photo costs little.
const kit::DecodeBound Glance{16 * 16};

struct DownloadState {
    std::function<void(std::string)> completion;

    void end(std::string data) {
        if (auto done = std::exchange(completion, nullptr)) {
            done(std::move(data));
        }
    }
};

} // namespace

std::shared_ptr<kit::HttpTask> download(const std::string& url, std::function<void(std::string data)> completion) {
    std::string scheme = kit::schemeOfURL(url);
    if (scheme != "http" && scheme != "https") {
        completion({});
        return nullptr;
    }
    auto state = std::make_shared<DownloadState>();
    state->completion = std::move(completion);
    kit::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = DownloadTimeoutSeconds;
    // A longer picture fails as soon as that shows, so it is never held.
    request.maxBodyBytes = MaxDownloadBytes;
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [state](const kit::HttpResponse& response, std::string body) {
        bool ok = response.statusCode >= 200 && response.statusCode < 300;
        state->end(ok ? std::move(body) : std::string());
    };
    callbacks.onFail = [state](const kit::HttpError&) {
        state->end({});
    };
    auto task = kit::HttpClient::shared()->send(std::move(request), std::move(callbacks));
    return state->completion ? task : nullptr;
}

double proportionalQuality(size_t target, size_t length) {
    return length == 0 ? 1.0 : std::min(1.0, double(target) / double(length));
}

std::string fitWithin(std::string_view data, size_t maxBytes, double firstQuality) {
    if (data.size() <= maxBytes) {
        return kit::ui::Image::fromData(data, 1, Glance) ? std::string(data) : std::string();
    }
    kit::DecodeBound bound;
    bound.maxPixels = std::min(bound.maxPixels, int64_t(double(maxBytes) * PixelsPerByte));
    kit::ui::ImagePtr picture = kit::ui::Image::fromData(data, 1, bound);
    double quality = std::clamp(firstQuality, 0.0, 1.0);
    for (int tries = 0; picture && tries < MaxTries; ++tries) {
        std::string encoded = picture->jpegData(quality).value_or("");
        if (!encoded.empty() && encoded.size() <= maxBytes) {
            return encoded;
        }
        if (quality > LowestQuality) {
            quality = std::max(LowestQuality, quality * 0.75);
        } else {
            picture = picture->scaledTo(
                {std::max(1.0, picture->pixelWidth() * ScaleStep), std::max(1.0, picture->pixelHeight() * ScaleStep)});
        }
    }
    return {};
}

std::string scaledSquare(std::string_view data, double side) {
    kit::DecodeBound bound;
    bound.boxWidth = bound.boxHeight = int(std::ceil(side));
    bound.cover = true;
    kit::ui::ImagePtr picture = kit::ui::Image::fromData(data, 1, bound);
    kit::ui::ImagePtr scaled = picture ? picture->scaledTo({side, side}) : nullptr;
    return scaled ? scaled->jpegData(0.9).value_or("") : std::string();
}

std::string bundlePNG(const std::string& name) {
    kit::ui::ImagePtr picture = bundlePicture(name);
    return picture ? picture->pngData().value_or("") : std::string();
}

std::string bundleJPEG(const std::string& name, double quality) {
    kit::ui::ImagePtr picture = bundlePicture(name);
    return picture ? picture->jpegData(quality).value_or("") : std::string();
}

std::string pictureOrNothing(std::string data) {
    return kit::ui::Image::fromData(data, 1, Glance) ? std::move(data) : std::string();
}

std::string weiboPicture(std::string_view data) {
    return fitWithin(data, MaxWeiboPictureBytes, proportionalQuality(MaxWeiboPictureBytes, data.size()));
}

} // namespace SharePicture
