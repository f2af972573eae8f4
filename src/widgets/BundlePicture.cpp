#include "BundlePicture.h"

#include "kit/base/AppContext.h"

#include <map>
#include <mutex>

namespace {

// Pictures of the bundle read so far in this run: lists ask for the same few on every row that
// comes in, and a picture file never changes while the app runs.
struct BundlePictures {
    std::mutex mutex;
    std::map<std::string, kit::ui::ImagePtr> byName;
};

} // namespace

kit::ui::ImagePtr bundlePicture(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    auto* context = kit::AppContext::currentOrNull();
    if (!context) {
        return nullptr;
    }
    auto pictures = context->shared<BundlePictures>();
    std::lock_guard lock(pictures->mutex);
    auto found = pictures->byName.find(name);
    if (found == pictures->byName.end()) {
        found = pictures->byName.emplace(name, kit::ui::Image::named("PLEMO.bundle/" + name)).first;
    }
    return found->second;
}

std::string bundlePictureName(const kit::ui::Image& image) {
    auto* context = kit::AppContext::currentOrNull();
    if (!context) {
        return {};
    }
    auto pictures = context->shared<BundlePictures>();
    std::lock_guard lock(pictures->mutex);
    for (const auto& [name, picture] : pictures->byName) {
        if (picture.get() == &image) {
            return name;
        }
    }
    return {};
}
