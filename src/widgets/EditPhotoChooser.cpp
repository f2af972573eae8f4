/*
 * Slides a picture-source sheet and a dim layer in and out of a host view, and opens the system
 * picker for the source chosen. The first show creates both views, and dismiss only hides them, so
 * later calls reuse the same pair. Choices and cancels go to the delegate, which is expected to
 * call dismiss and presentPicker in turn; presentPicker is static and uses none of the sheet's
 * state.
 */
#include "EditPhotoChooser.h"

#include "kit/services/PhotoLibrary.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using kit::ui::Rect;

EditPhotoChooser::~EditPhotoChooser() {
    // The host holds the sheet as a subview and can outlive this object, so the sheet is cut off
    // from its delegate here.
    if (m_editPhotoView) {
        m_editPhotoView->setDelegate({});
    }
}

void EditPhotoChooser::show(kit::ui::View& host, std::weak_ptr<EditPhotoDelegate> delegate) {
    const Rect& bounds = host.bounds();
    // The delegate and the host kept for dismiss are those of the first call; a later call with
    // other ones does not replace them.
    if (!m_editPhotoView) {
        m_editBgView = std::make_shared<kit::ui::View>(bounds);
        m_editBgView->setBackgroundColor(kit::ui::Color::black());
        m_editBgView->setAlpha(0);
        // The dimmed screen follows its page, the sheet the page's bottom.
        m_editBgView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
        // A tap on the dim and the window's back do what the sheet's "取消" does.
        auto cancel = [delegate] {
            if (auto owner = delegate.lock()) {
                owner->dissmissEditPhotoView();
            }
        };
        m_editBgView->addGestureRecognizer(
            std::make_shared<kit::ui::TapGestureRecognizer>([cancel](auto&) { cancel(); }));
        m_editBgView->setBackAction(cancel);
        // Added before the sheet so that the sheet lies on top and its buttons get their touches.
        host.addSubview(m_editBgView);
        // Starts just below the visible area: in a host 600 points high the top is at 600 and
        // slides up to 412.
        m_editPhotoView = EditPhotoView::initWithFrame({0, bounds.height(), bounds.width(), SheetHeight});
        m_editPhotoView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth |
                                             kit::ui::Autoresizing::FlexibleTopMargin);
        m_editPhotoView->setDelegate(delegate);
        host.addSubview(m_editPhotoView);
        m_host = host.weakSelf<kit::ui::View>();
    }
    // A finished dismiss leaves both views hidden, so they must be shown again before they can be
    // seen sliding.
    m_editBgView->setHidden(false);
    m_editPhotoView->setHidden(false);
    kit::ui::View::animate(0.4, [&] {
        m_editPhotoView->setFrame({0, bounds.height() - SheetHeight, bounds.width(), SheetHeight});
        m_editBgView->setAlpha(0.4);
    });
}

void EditPhotoChooser::dismiss() {
    auto host = m_host.lock();
    // Does nothing before the first show or once the host is gone.
    if (!m_editPhotoView || !host) {
        return;
    }
    const Rect& bounds = host->bounds();
    // The completion runs after the slide, when this object may no longer exist, so it captures
    // weak pointers to the views instead of reading the members.
    std::weak_ptr<kit::ui::View> chooser = m_editPhotoView;
    std::weak_ptr<kit::ui::View> backdrop = m_editBgView;
    kit::ui::View::animate(
        0.4,
        [&] {
            m_editPhotoView->setFrame({0, bounds.height(), bounds.width(), SheetHeight});
            m_editBgView->setAlpha(0);
        },
        [chooser, backdrop](bool) {
            for (const auto& weak : {chooser, backdrop}) {
                if (auto view = weak.lock()) {
                    view->setHidden(true);
                }
            }
        });
}

bool EditPhotoChooser::presentPicker(int64_t selectTag, bool frontCamera, kit::ui::NavigationController& nav,
                                     std::weak_ptr<kit::ui::ImagePickerDelegate> delegate) {
    kit::PhotoSource source = kit::PhotoSource::PhotoLibrary;
    if (selectTag == EditPhotoView::CameraTag) {
        // Without a camera the call fails before a picker is made; it does not fall back to the
        // library, so the caller has to handle false.
        if (!kit::PhotoLibrary::shared()->isSourceTypeAvailable(kit::PhotoSource::Camera)) {
            return false;
        }
        source = kit::PhotoSource::Camera;
    } else if (selectTag != EditPhotoView::LibraryTag) {
        return false;
    }
    auto picker = std::make_shared<kit::ui::ImagePickerController>();
    picker->setSourceType(source);
    // frontCamera has no effect on a library choice.
    if (source == kit::PhotoSource::Camera && frontCamera) {
        picker->setCameraDevice(kit::ui::CameraDevice::Front);
    }
    picker->setAllowsEditing(true);
    picker->setDelegate(std::move(delegate));
    kit::ui::View::animate(0.5, [&] {
        if (auto window = kit::ui::Window::keyWindow()) {
            window->setFrame(kit::ui::Screen::current().bounds());
        }
        nav.presentViewController(picker, true);
    });
    return true;
}
