#include "kit/services/ImagePickerController.h"

#include "kit/services/AlbumGrid.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit::ui {

void ImagePickerController::setSourceType(PhotoSource source) {
    if (source == PhotoSource::Camera && !PhotoLibrary::shared()->isSourceTypeAvailable(PhotoSource::Camera)) {
        return;
    }
    m_source = source;
}

void ImagePickerController::loadView() {
    Rect bounds = Screen::current().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::black());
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
    int side = std::min(image->pixelWidth(), image->pixelHeight());
    return image->cropped(
        {double(image->pixelWidth() - side) / 2, double(image->pixelHeight() - side) / 2, double(side), double(side)});
}

void ImagePickerController::pickPhoto(size_t index) {
    auto photos = m_grid ? m_grid->photos() : PhotoLibrary::shared()->photos();
    if (index >= photos.size()) {
        return;
    }
    // Read at the decoded limit, however large the photo.
    auto image = Image::fromFile(photos[index]);
    if (!image) {
        AlbumGrid::tellUnreadable();
        return;
    }
    finish(std::move(image), photos[index].string());
}

void ImagePickerController::takePicture() {
    if (m_source != PhotoSource::Camera) {
        return;
    }
    auto library = PhotoLibrary::shared();
    if (m_camera == CameraDevice::Front && !library->isFrontCameraAvailable()) {
        return;
    }
    finish(library->captureFrame(), {});
}

void ImagePickerController::finish(ImagePtr image, std::string path) {
    if (!image) {
        return;
    }
    PickedMedia media{image, m_allowsEditing ? squareCrop(image) : nullptr, std::move(path)};
    if (auto delegate = m_delegate.lock()) {
        delegate->didFinishPicking(*this, media);
    }
}

bool ImagePickerController::backRequested() {
    cancel();
    return true;
}

void ImagePickerController::cancel() {
    if (auto delegate = m_delegate.lock()) {
        delegate->didCancel(*this);
    }
}

} // namespace kit::ui
