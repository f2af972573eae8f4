#pragma once
// The sheet from which the user picks where a new picture comes from: the camera or the photo
// library. It only reports the choice; the owner opens the picker and slides the sheet in and out.

#include "kit/ui/Button.h"

#include <cstdint>
#include <memory>

class EditPhotoDelegate {
public:
    virtual ~EditPhotoDelegate() = default;
    // 0 camera, 1 photo library.
    virtual void presentEditPhotoViewWithSelectTag(int64_t selectTag) = 0;
    virtual void dissmissEditPhotoView() = 0;
};

class EditPhotoView : public kit::ui::View {
public:
    static constexpr int64_t CameraTag = 0;
    static constexpr int64_t LibraryTag = 1;

    // Owners give it their screen's width and 188 of height.
    static std::shared_ptr<EditPhotoView> initWithFrame(const kit::ui::Rect& frame);
    explicit EditPhotoView(const kit::ui::Rect& frame);

    void setDelegate(std::weak_ptr<EditPhotoDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<EditPhotoDelegate> delegate() const { return m_delegate.lock(); }

    // A touch on the sheet away from its buttons cancels.
    void touchesBegan(const kit::ui::Touches& touches) override;

private:
    void build();
    std::shared_ptr<kit::ui::Button> addSourceButton(const kit::ui::Rect& frame, int64_t tag, const char* picture);
    void chooseSource(kit::ui::Button& button);
    void cancel();

    std::weak_ptr<EditPhotoDelegate> m_delegate;
};
