#pragma once
// The photo album and the camera. On this machine the album is a folder of PNG, JPEG and GIF files
// (configurable; <home>/Media/DCIM by default) and the camera, when a test or the host says there
// is one, "sees" a configurable picture. Saving to the album writes a JPEG there and reports the
// end (with an error or none) on the main loop.

#include "kit/ui/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

enum class PhotoSource { PhotoLibrary, Camera, SavedPhotosAlbum };

class PhotoLibrary {
public:
    PhotoLibrary();
    static std::shared_ptr<PhotoLibrary> shared();

    const std::filesystem::path& folder() const { return m_folder; }
    void setFolder(std::filesystem::path folder) { m_folder = std::move(folder); }

    bool isSourceTypeAvailable(PhotoSource source) const;
    bool isFrontCameraAvailable() const { return m_frontCamera; }
    void setCameraAvailable(bool rear, bool front);
    // What the camera sees (a grey picture by default).
    void setCameraFrame(ui::ImagePtr frame) { m_cameraFrame = std::move(frame); }
    ui::ImagePtr captureFrame() const;

    // The album's pictures, by file name.
    std::vector<std::filesystem::path> photos() const;
    ui::ImagePtr photo(size_t index) const;

    // The user refused the app access to the album: saving fails.
    void setAccessDenied(bool denied) { m_accessDenied = denied; }
    void saveImage(const ui::ImagePtr& image, std::function<void(std::optional<std::string> error)> completion);

private:
    std::filesystem::path m_folder;
    ui::ImagePtr m_cameraFrame;
    bool m_rearCamera = false;
    bool m_frontCamera = false;
    bool m_accessDenied = false;
};

} // namespace kit
