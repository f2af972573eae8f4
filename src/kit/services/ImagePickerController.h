#pragma once
// The image picker: a screen of its own that shows the album's pictures (AlbumGrid) to tap one, or the camera
// with a shutter (front or rear), and with editing on gives a square crop of the picture as the
// edited image. A tapped photo is read off the main thread, as its thumbnail was, so the delegate
// hears the picked media on a later turn of the loop (or the cancel); the presenter dismisses.

#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Image.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace kit {
class ImageLoad;
}

namespace kit::ui {

class AlbumGrid;
class ImagePickerController;

enum class CameraDevice { Rear, Front };

struct PickedMedia {
    ImagePtr originalImage;
    ImagePtr editedImage; // set when editing is allowed
    std::string path;     // the album file, empty for the camera
};

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void didFinishPicking(ImagePickerController& picker, const PickedMedia& media) = 0;
    virtual void didCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController() = default;

    PhotoSource sourceType() const { return m_source; }
    // Camera only when the device has one; otherwise the album stays.
    void setSourceType(PhotoSource source);
    CameraDevice cameraDevice() const { return m_camera; }
    void setCameraDevice(CameraDevice device) { m_camera = device; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    // What the screen's controls do. A photo that cannot be read is told to the user; while one is
    // being read, other taps wait for it.
    void pickPhoto(size_t index);
    void takePicture();
    void cancel();

    void loadView() override;
    // The window's back cancels, as the bar's "取消" does.
    bool backRequested() override;

    // The centre square of `image`: what editing gives.
    static ImagePtr squareCrop(const ImagePtr& image);

private:
    void finish(ImagePtr image, std::string path);

    PhotoSource m_source = PhotoSource::PhotoLibrary;
    CameraDevice m_camera = CameraDevice::Rear;
    bool m_allowsEditing = false;
    std::weak_ptr<ImagePickerDelegate> m_delegate;
    std::shared_ptr<AlbumGrid> m_grid;
    std::shared_ptr<ImageLoad> m_reading; // the tapped photo, until it is read
};

} // namespace kit::ui
