/*
 * Puts up a full-screen chooser for a single picture, taken from an album grid or from a camera
 * shutter. loadView lays out the controls for the source set at that moment, so setSourceType has
 * to come before the view is loaded. Both routes meet in finish, which adds the square crop when
 * editing is on and calls the weakly held delegate. m_reading marks an album read in flight: it
 * turns further taps away, and cancel stops it.
 */
#include "kit/services/ImagePickerController.h"

#include "kit/net/ImageLoader.h"
#include "kit/services/AlbumGrid.h"
#include "kit/services/LoadedImage.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <utility>

namespace kit::ui {

void ImagePickerController::setSourceType(PhotoSource source) {
    // A refusal is not reported, so a caller that needs to know must read sourceType() back.
    if (source == PhotoSource::Camera && !PhotoLibrary::shared()->isSourceTypeAvailable(PhotoSource::Camera)) {
        return;
    }
    m_source = source;
}

void ImagePickerController::loadView() {
    Rect bounds = Screen::current().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::black());
    // The controls keep these closures and the controller keeps the controls, so a strong pointer
    // in them would form a cycle.
    std::weak_ptr<ImagePickerController> weak = weakSelf<ImagePickerController>();
    if (m_source == PhotoSource::Camera) {
        root->addSubview(AlbumGrid::barButton("拍照", {bounds.midX() - 40, bounds.maxY() - 90, 80, 80}, [weak] {
            if (auto self = weak.lock()) {
                self->takePicture();
            }
        }));
    } else {
        m_grid = AlbumGrid::make({0, AlbumGrid::Top, bounds.width(), bounds.height() - AlbumGrid::Top},
                                 PhotoLibrary::shared()->photos(), [weak](size_t index) {
                                     if (auto self = weak.lock()) {
                                         self->pickPhoto(index);
                                     }
                                 });
        root->addSubview(m_grid->view());
    }
    root->addSubview(AlbumGrid::bar(bounds.width(), [weak] {
        if (auto self = weak.lock()) {
            self->cancel();
        }
    }));
    setView(root);
}

ImagePtr ImagePickerController::squareCrop(const ImagePtr& image) {
    if (!image) {
        return nullptr;
    }
    // A 4000x3000 picture gives side 3000 and the crop origin (500, 0). The halving is done in
    // doubles, so an odd difference gives a half-pixel origin: 101x100 starts at x = 0.5.
    int side = std::min(image->pixelWidth(), image->pixelHeight());
    return image->cropped(
        {double(image->pixelWidth() - side) / 2, double(image->pixelHeight() - side) / 2, double(side), double(side)});
}

void ImagePickerController::pickPhoto(size_t index) {
    // The index is a place in the grid's own list, so that list is used whenever there is a grid.
    auto photos = m_grid ? m_grid->photos() : PhotoLibrary::shared()->photos();
    if (index >= photos.size() || m_reading) {
        return;
    }
    std::weak_ptr<ImagePickerController> weak = weakSelf<ImagePickerController>();
    // Shared with the callback, which may run inside loadFile, before `reading` has a value, or
    // long after this method has returned.
    auto done = std::make_shared<bool>(false);
    // The photo of the tapped cell by its own name (no "@2x" namesake, a rule of the app's own
    // pictures), at the decoded limit however large it is, on the loader's threads.
    auto reading = ImageLoader::shared()->loadFile(
        photos[index], DecodeBound{}, [weak, done, path = photos[index].string()](auto decoded, auto, auto) {
            *done = true;
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Cleared before the result is looked at, so that after an unreadable photo the user
            // can tap another.
            self->m_reading.reset();
            ImagePtr image = decoded ? imageOf(*decoded) : nullptr;
            if (!image) {
                AlbumGrid::tellUnreadable();
                return;
            }
            self->finish(std::move(image), path);
        });
    // If a load whose callback had already run were stored, nothing would clear m_reading short of
    // a cancel, and later taps would be refused.
    if (!*done) { // a photo read before comes at once
        m_reading = std::move(reading);
    }
}

void ImagePickerController::takePicture() {
    if (m_source != PhotoSource::Camera) {
        return;
    }
    auto library = PhotoLibrary::shared();
    // setCameraDevice stores its choice unchecked, so a missing front camera is caught only here,
    // and the shutter then does nothing.
    if (m_camera == CameraDevice::Front && !library->isFrontCameraAvailable()) {
        return;
    }
    finish(library->captureFrame(), {});
}

// A null image ends here without a call to the delegate, so the picker simply stays open.
void ImagePickerController::finish(ImagePtr image, std::string path) {
    if (!image) {
        return;
    }
    PickedMedia media{image, m_allowsEditing ? squareCrop(image) : nullptr, std::move(path)};
    // `media` lives only for this call; a delegate that wants it later must copy it.
    if (auto delegate = m_delegate.lock()) {
        delegate->didFinishPicking(*this, media);
    }
}

bool ImagePickerController::backRequested() {
    cancel();
    return true;
}

void ImagePickerController::cancel() {
    // m_reading is emptied before the load is stopped, so the picker is already idle whatever
    // cancel() sets off. The delegate is told even when nothing was being read.
    if (auto reading = std::exchange(m_reading, nullptr)) {
        reading->cancel();
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->didCancel(*this);
    }
}

} // namespace kit::ui
