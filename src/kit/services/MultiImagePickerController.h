#pragma once
// The picker of several album pictures (up to 9 by default): tapping a picture selects or
// deselects it, a counter shows "n/max", and Done reads the chosen pictures off the main thread and
// hands them to the delegate in the order they were chosen. A chosen picture that cannot be read is
// told to the user and deselected, and the picker stays, so nothing is left out unseen.

#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Image.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kit::ui {

class AlbumGrid;
class Label;
class MultiImagePickerController;

class MultiImagePickerDelegate {
public:
    virtual ~MultiImagePickerDelegate() = default;
    virtual void didFinishPicking(MultiImagePickerController& picker, const std::vector<ImagePtr>& images) = 0;
    virtual void didCancel(MultiImagePickerController& picker) = 0;
};

class MultiImagePickerController : public ViewController {
public:
    static constexpr size_t DefaultMaximum = 9;

    explicit MultiImagePickerController(size_t maximum = DefaultMaximum) : m_maximum(maximum) {}

    void setDelegate(std::weak_ptr<MultiImagePickerDelegate> delegate) { m_delegate = std::move(delegate); }
    size_t maximum() const { return m_maximum; }
    const std::vector<size_t>& selection() const { return m_selection; }

    // What the screen's controls do. Selecting beyond the maximum is refused (false); so is any
    // change while Done reads the chosen pictures.
    bool toggle(size_t index);
    void done();
    void cancel();

    void loadView() override;
    // The window's back cancels, as the bar's "取消" does.
    bool backRequested() override;

private:
    struct Reading;
    void handOver(const Reading& reading);
    void showCount();
    std::vector<std::filesystem::path> photos() const;

    size_t m_maximum;
    std::vector<size_t> m_selection;
    std::weak_ptr<MultiImagePickerDelegate> m_delegate;
    std::shared_ptr<Label> m_count;
    std::shared_ptr<AlbumGrid> m_grid;
    std::shared_ptr<Reading> m_reading; // after Done, until every chosen picture is read
};

} // namespace kit::ui
