#include "kit/services/ImagePickerController.h"

#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit::ui {

namespace {

constexpr double BarHeight = 44;
constexpr double Cell = 80;

std::shared_ptr<Button> textButton(const std::string& title, Rect frame) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    return button;
}

} // namespace

void ImagePickerController::setSourceType(PhotoSource source) {
    if (source == PhotoSource::Camera && !PhotoLibrary::shared()->isSourceTypeAvailable(PhotoSource::Camera)) {
        return;
    }
    m_source = source;
}

void ImagePickerController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    root->setBackgroundColor(Color::black());
    std::weak_ptr<ImagePickerController> weak = weakSelf<ImagePickerController>();
    auto cancelButton = textButton("取消", {0, 20, 80, BarHeight});
    cancelButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->cancel();
        }
    });
    root->addSubview(cancelButton);

    if (m_source == PhotoSource::Camera) {
        auto shutter = textButton("拍照", {120, 568 - 90, 80, 80});
        shutter->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) {
                self->takePicture();
            }
        });
        root->addSubview(shutter);
    } else {
        auto photos = PhotoLibrary::shared()->photos();
        for (size_t i = 0; i < photos.size(); ++i) {
            Rect frame{double(i % 4) * Cell, 20 + BarHeight + double(i / 4) * Cell, Cell - 1, Cell - 1};
            auto cell = std::make_shared<Button>(ButtonType::Custom, frame);
            cell->setImage(Image::fromFile(photos[i]));
            cell->setTag(int64_t(i) + 1);
            cell->addTarget(ControlEvent::TouchUpInside, [weak, i](Control&) {
                if (auto self = weak.lock()) {
                    self->pickPhoto(i);
                }
            });
            root->addSubview(cell);
        }
    }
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
    auto photos = PhotoLibrary::shared()->photos();
    if (index >= photos.size()) {
        return;
    }
    finish(Image::fromFile(photos[index]), photos[index].string());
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

void ImagePickerController::cancel() {
    if (auto delegate = m_delegate.lock()) {
        delegate->didCancel(*this);
    }
}

} // namespace kit::ui
