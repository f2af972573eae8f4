#include "kit/services/MultiImagePickerController.h"

#include "kit/services/AlbumGrid.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace kit::ui {

void MultiImagePickerController::loadView() {
    Rect bounds = Screen::current().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::black());
    std::weak_ptr<MultiImagePickerController> weak = weakSelf<MultiImagePickerController>();
    auto act = [weak](void (MultiImagePickerController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) {
                ((*self).*action)();
            }
        };
    };
    m_grid = AlbumGrid::make({0, AlbumGrid::Top, bounds.width(), bounds.height() - AlbumGrid::Top},
                             PhotoLibrary::shared()->photos(), [weak](size_t index) {
                                 if (auto self = weak.lock()) {
                                     self->toggle(index);
                                 }
                             });
    root->addSubview(m_grid->view());
    auto bar = AlbumGrid::bar(bounds.width(), act(&MultiImagePickerController::cancel));
    bar->addSubview(AlbumGrid::barButton("完成", {bounds.width() - 80, 20, 80, AlbumGrid::Top - 20},
                                         act(&MultiImagePickerController::done)));
    m_count = std::make_shared<Label>(Rect{100, 20, bounds.width() - 200, AlbumGrid::Top - 20});
    m_count->setTextColor(Color::white());
    m_count->setTextAlignment(TextAlignment::Center);
    bar->addSubview(m_count);
    root->addSubview(bar);
    setView(root);
    showCount();
}

bool MultiImagePickerController::toggle(size_t index) {
    bool selected = false;
    if (auto found = std::find(m_selection.begin(), m_selection.end(), index); found != m_selection.end()) {
        m_selection.erase(found);
    } else if (m_selection.size() >= m_maximum || index >= photos().size()) {
        return false;
    } else if (m_grid && m_grid->isUnreadable(index)) {
        AlbumGrid::tellUnreadable();
        return false;
    } else {
        m_selection.push_back(index);
        selected = true;
    }
    if (m_grid) {
        m_grid->setMarked(index, selected);
    }
    showCount();
    return true;
}

std::vector<std::filesystem::path> MultiImagePickerController::photos() const {
    return m_grid ? m_grid->photos() : PhotoLibrary::shared()->photos();
}

void MultiImagePickerController::showCount() {
    if (m_count) {
        m_count->setText(std::to_string(m_selection.size()) + "/" + std::to_string(m_maximum));
    }
}

void MultiImagePickerController::done() {
    std::vector<ImagePtr> images;
    auto all = photos();
    // Each read at the decoded limit; one that cannot be read is left out.
    for (size_t index : m_selection) {
        if (auto image = index < all.size() ? Image::fromFile(all[index]) : nullptr) {
            images.push_back(image);
        }
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->didFinishPicking(*this, images);
    }
}

bool MultiImagePickerController::backRequested() {
    cancel();
    return true;
}

void MultiImagePickerController::cancel() {
    if (auto delegate = m_delegate.lock()) {
        delegate->didCancel(*this);
    }
}

} // namespace kit::ui
