#include "kit/services/MultiImagePickerController.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit::ui {

namespace {

constexpr double Top = 64;
constexpr double ThumbnailSide = 80;

} // namespace

void MultiImagePickerController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    root->setBackgroundColor(Color::black());
    std::weak_ptr<MultiImagePickerController> weak = weakSelf<MultiImagePickerController>();
    auto addButton = [&](const std::string& title, Rect frame, auto action) {
        auto button = std::make_shared<Button>(ButtonType::Custom, frame);
        button->setTitle(title);
        button->setTitleColor(Color::white());
        button->addTarget(ControlEvent::TouchUpInside, [weak, action](Control&) {
            if (auto self = weak.lock()) {
                action(*self);
            }
        });
        root->addSubview(button);
        return button;
    };
    addButton("取消", {0, 20, 80, 44}, [](MultiImagePickerController& self) { self.cancel(); });
    addButton("完成", {240, 20, 80, 44}, [](MultiImagePickerController& self) { self.done(); });
    m_count = std::make_shared<Label>(Rect{100, 20, 120, 44});
    m_count->setTextColor(Color::white());
    m_count->setTextAlignment(TextAlignment::Center);
    root->addSubview(m_count);

    auto photos = PhotoLibrary::shared()->photos();
    for (size_t i = 0; i < photos.size(); ++i) {
        auto cell = addButton("", {double(i % 4) * ThumbnailSide, Top + double(i / 4) * ThumbnailSide, ThumbnailSide - 1, ThumbnailSide - 1},
                              [i](MultiImagePickerController& self) { self.toggle(i); });
        cell->setImage(Image::fromFile(photos[i]));
        cell->setTag(int64_t(i) + 1);
    }
    setView(root);
    showCount();
}

bool MultiImagePickerController::toggle(size_t index) {
    if (auto found = std::find(m_selection.begin(), m_selection.end(), index); found != m_selection.end()) {
        m_selection.erase(found);
    } else if (m_selection.size() >= m_maximum || index >= PhotoLibrary::shared()->photos().size()) {
        return false;
    } else {
        m_selection.push_back(index);
    }
    if (auto cell = isViewLoaded() ? view()->viewWithTag(int64_t(index) + 1) : nullptr) {
        bool selected = std::find(m_selection.begin(), m_selection.end(), index) != m_selection.end();
        cell->setBorderWidth(selected ? 3 : 0);
        cell->setBorderColor(Color::fromRGB(228, 44, 49));
    }
    showCount();
    return true;
}

void MultiImagePickerController::showCount() {
    if (m_count) {
        m_count->setText(std::to_string(m_selection.size()) + "/" + std::to_string(m_maximum));
    }
}

void MultiImagePickerController::done() {
    std::vector<ImagePtr> images;
    auto library = PhotoLibrary::shared();
    for (size_t index : m_selection) {
        if (auto image = library->photo(index)) {
            images.push_back(image);
        }
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->didFinishPicking(*this, images);
    }
}

void MultiImagePickerController::cancel() {
    if (auto delegate = m_delegate.lock()) {
        delegate->didCancel(*this);
    }
}

} // namespace kit::ui
