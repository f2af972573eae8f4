/*
 * Treats a folder on disk as the photo album, listing it afresh for each read so that pictures
 * added or removed show up at the next call. A picture is found by its position in the filtered
 * listing and then decoded. Saving encodes first, then picks a free name, writes the file and
 * posts the outcome to the loop. The camera is two flags and an optional frame.
 */
#include "kit/services/PhotoLibrary.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"

#include <algorithm>
#include <cstdio>

namespace kit {

namespace {

// Goes by the extension alone, in either case: "a.JPG" gives ".jpg" and counts. The lambda takes
// an unsigned char because tolower is undefined for negative values.
bool isPicture(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif";
}

} // namespace

PhotoLibrary::PhotoLibrary() : m_folder(AppContext::current().folders().home() / "Media" / "DCIM") {}

std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
    return AppContext::current().shared<PhotoLibrary>();
}

bool PhotoLibrary::isSourceTypeAvailable(PhotoSource source) const {
    if (source == PhotoSource::Camera) {
        return m_rearCamera || m_frontCamera;
    }
    return true;
}

void PhotoLibrary::setCameraAvailable(bool rear, bool front) {
    m_rearCamera = rear;
    m_frontCamera = front;
}

ui::ImagePtr PhotoLibrary::captureFrame() const {
    if (!isSourceTypeAvailable(PhotoSource::Camera)) {
        return nullptr;
    }
    return m_cameraFrame ? m_cameraFrame : ui::Image::filled(640, 480, ui::Color::gray());
}

std::vector<std::filesystem::path> PhotoLibrary::photos() const {
    std::vector<std::filesystem::path> found;
    for (const auto& name : listFolder(m_folder)) {
        if (isPicture(name)) {
            found.push_back(m_folder / name);
        }
    }
    return found;
}

// The index is a position in the listing made by this call, so a file added or removed in between
// can shift it. Null when it is past the end or the file can't be read.
ui::ImagePtr PhotoLibrary::photo(size_t index) const {
    auto all = photos();
    // By its own name: the "@2x" namesake rule is for the app's own pictures.
    auto bytes = index < all.size() ? readFile(all[index]) : std::nullopt;
    return bytes ? ui::Image::fromData(*bytes) : nullptr;
}

void PhotoLibrary::saveImage(const ui::ImagePtr& image,
                             std::function<void(std::optional<std::string> error)> completion) {
    std::optional<std::string> error;
    if (m_accessDenied) {
        error = "the user denied access to the photo album";
    } else if (auto bytes = image ? image->jpegData(0.9) : std::nullopt; !bytes) {
        error = "the picture could not be encoded";
    } else {
        makePrivateFolder(m_folder);
        std::filesystem::path target;
        // Starts one past the number of entries and skips names already taken: with three entries,
        // one of them IMG_0004.jpg, the picture becomes IMG_0005.jpg.
        for (size_t number = listFolder(m_folder).size() + 1; target.empty() || fileExists(target); ++number) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04zu.jpg", number);
            target = m_folder / name;
        }
        if (!writeFileAtomically(target, *bytes)) {
            error = "the photo album could not be written";
        }
    }
    if (completion) {
        // Failures take this path too, so the caller hears of either outcome in the same way.
        AppContext::current().loop().post([completion = std::move(completion), error] { completion(error); });
    }
}

} // namespace kit
