#include "BundlePicture.h"

kit::ui::ImagePtr bundlePicture(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    return kit::ui::Image::named("PLEMO.bundle/" + name);
}
