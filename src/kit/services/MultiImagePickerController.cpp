/*
 * Lets the user mark several album photos and reads them all before reporting. m_selection holds
 * grid indices in tap order; toggle alone changes it and keeps the grid marks and the counter in
 * step. done copies the selection into a Reading and starts the loads, and the last result leads
 * to handOver, which calls the delegate or deselects what could not be read. While m_reading is
 * set the selection is frozen, and callbacks compare against that pointer to see whether their
 * batch is still current.
 */
#include "kit/services/MultiImagePickerController.h"

#include "kit/net/ImageLoader.h"
#include "kit/services/AlbumGrid.h"
#include "kit/services/LoadedImage.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <utility>

namespace kit::ui {

void MultiImagePickerController::loadView() {
    Rect bounds = Screen::current().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::black());
    std::weak_ptr<MultiImagePickerController> weak = weakSelf<MultiImagePickerController>();
    // Turns a member function into a button action that holds the picker weakly and does nothing
    // once it is gone.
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
    // Leaves 100 points free on each side for the buttons: on a screen 390 wide the label spans
    // 100 to 290 and the Done button starts at 310.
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
    if (m_reading) {
        return false;
    }
    // Deselecting is tried first so that it works at the maximum too: with 9 of 9 chosen, tapping
    // a chosen photo leaves 8, while tapping a tenth returns false.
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

// The state of one press of Done, shared by its callbacks; `left` counts the photos still without
// a result.
struct MultiImagePickerController::Reading {
    std::vector<size_t> chosen;
    std::vector<ImagePtr> images; // by place in `chosen`; null until read, or when unreadable
    std::vector<std::shared_ptr<ImageLoad>> loads;
    size_t left = 0;
};

void MultiImagePickerController::done() {
    if (m_reading) {
        return;
    }
    auto reading = std::make_shared<Reading>();
    reading->chosen = m_selection;
    // Loads may end in any order, so results go by place: with {7, 2, 5} chosen, photo 2 lands in
    // images[1] even if it is read first.
    reading->images.resize(m_selection.size());
    // The full count and m_reading are both set before the loop, because a callback may run inside
    // loadFile. Counting up load by load could reach zero after the first photo.
    reading->left = m_selection.size();
    m_reading = reading;
    auto all = photos();
    std::weak_ptr<MultiImagePickerController> weak = weakSelf<MultiImagePickerController>();
    for (size_t place = 0; place < reading->chosen.size(); ++place) {
        size_t index = reading->chosen[place];
        // Each by its own name, at the decoded limit, on the loader's threads.
        auto onRead = [weak, reading, place](std::shared_ptr<const DecodedImage> decoded, auto, auto) {
            auto self = weak.lock();
            // Drops results of a batch that was cancelled or has been followed by another.
            if (!self || self->m_reading != reading) {
                return;
            }
            reading->images[place] = decoded ? imageOf(*decoded) : nullptr;
            if (--reading->left == 0) {
                // Must be cleared before handOver, whose toggle calls are refused while m_reading
                // is set.
                self->m_reading.reset();
                self->handOver(*reading);
            }
        };
        if (index < all.size()) {
            reading->loads.push_back(ImageLoader::shared()->loadFile(all[index], DecodeBound{}, onRead));
        } else {
            // An index past the end of the list counts as unreadable, so `left` still comes down
            // to zero.
            onRead(nullptr, std::nullopt, ImageCacheType::None);
        }
    }
    // With nothing chosen no callback will run, so the batch ends here and the delegate gets an
    // empty list.
    if (reading->chosen.empty()) {
        m_reading.reset();
        handOver(*reading);
    }
}

void MultiImagePickerController::handOver(const Reading& reading) {
    size_t unreadable = 0;
    for (size_t place = 0; place < reading.chosen.size(); ++place) {
        // For a chosen photo toggle deselects and returns true. The loop walks the copy in
        // `chosen`, so shrinking m_selection does not disturb it.
        if (!reading.images[place] && toggle(reading.chosen[place])) {
            ++unreadable;
        }
    }
    // One failure holds back the whole batch: the readable photos stay selected, and another press
    // of Done reads them again.
    if (unreadable > 0) {
        AlbumGrid::tellUnreadable(unreadable);
        return;
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->didFinishPicking(*this, reading.images);
    }
}

bool MultiImagePickerController::backRequested() {
    cancel();
    return true;
}

void MultiImagePickerController::cancel() {
    // m_reading is emptied first, so a callback set off by cancelling finds its batch no longer
    // current and hands nothing over.
    if (auto reading = std::exchange(m_reading, nullptr)) {
        for (const auto& load : reading->loads) {
            load->cancel();
        }
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->didCancel(*this);
    }
}

} // namespace kit::ui
