#pragma once
// The way forms take a new picture: the picture-source sheet (EditPhotoView) slides up over a dim
// layer from the bottom of the form's view, and the sheet's choice opens the system picker, the
// photo library or the camera, with square cropping. The form is the sheet's and the picker's
// delegate; it dismisses the picker itself.

#include "EditPhotoView.h"

#include "kit/services/ImagePickerController.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class NavigationController;
}

class EditPhotoChooser {
public:
    static constexpr double SheetHeight = 188;

    // Slides the sheet up over `host`; the first call makes the sheet and the dim layer, whose tap
    // dismisses, and adds them to `host`.
    void show(kit::ui::View& host, std::weak_ptr<EditPhotoDelegate> delegate);
    // Slides the sheet down and hides both when the slide has ended.
    void dismiss();
    bool exists() const { return m_editPhotoView != nullptr; }

    // Presents the picker for a choice of the sheet on `nav`: tag 1 the photo library, tag 0 the
    // camera when the device has one (the front camera with `frontCamera`). False when nothing was
    // presented.
    static bool presentPicker(int64_t selectTag, bool frontCamera, kit::ui::NavigationController& nav,
                              std::weak_ptr<kit::ui::ImagePickerDelegate> delegate);

    const std::shared_ptr<EditPhotoView>& editPhotoView() const { return m_editPhotoView; }
    const std::shared_ptr<kit::ui::View>& editBgView() const { return m_editBgView; }

    ~EditPhotoChooser();

private:
    std::shared_ptr<EditPhotoView> m_editPhotoView;
    std::shared_ptr<kit::ui::View> m_editBgView;
    std::weak_ptr<kit::ui::View> m_host;
};
