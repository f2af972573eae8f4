#pragma once
// A paging banner of remote pictures: it moves on by itself every 5 seconds, wraps from the last
// picture to the first when swiped, lights the bar of the current picture in a row of small bars
// and tells its owner which picture was tapped. With two or more pictures the pages are laid out
// as [last, 1 ... n, first] so that a swipe past either end lands on a copy and then jumps to the
// real picture.

#include "kit/base/RunLoop.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Label;
class PageControl;
} // namespace kit::ui

class AutoScrollPhotoView : public kit::ui::View, public kit::ui::ScrollViewDelegate {
public:
    static constexpr double AdvanceSeconds = 5;
    static constexpr const char* Placeholder = "placeholderImage.png";

    explicit AutoScrollPhotoView(const kit::ui::Rect& frame = {});
    ~AutoScrollPhotoView() override;

    // Keeps the addresses and builds the banner; the advancing starts.
    void setDataSource(std::vector<std::string> addresses);
    void setClickBlock(std::function<void(int64_t page)> block) { m_clickBlock = std::move(block); }

    const std::vector<std::string>& dataSource() const { return m_dataSource; }
    // The addresses as laid out, wrapped with two or more.
    const std::vector<std::string>& imagesArray() const { return m_imagesArray; }
    // One bar per entry of imagesArray; the wrapped ends are the same bars as the pictures they copy.
    const std::vector<std::shared_ptr<kit::ui::Label>>& labelArray() const { return m_labelArray; }
    const std::shared_ptr<kit::ui::ScrollView>& scroll() const { return m_scroll; }
    // Holds the current page for the advancing; never shown.
    const std::shared_ptr<kit::ui::PageControl>& pageControl() const { return m_pageControl; }
    int64_t curPage() const { return m_curPage; }

    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

    void changeImage();
    void changePage();
    void imageClicked();
    void recoverColor();

private:
    void initImageArray();
    void handleImages();
    void getPhotoView();
    void layOutBars();
    void buildPageControl();
    void removeBanner();

    std::vector<std::string> m_dataSource;
    std::vector<std::string> m_imagesArray;
    std::vector<std::shared_ptr<kit::ui::Label>> m_labelArray;
    std::shared_ptr<kit::ui::ScrollView> m_scroll;
    std::shared_ptr<kit::ui::PageControl> m_pageControl;
    std::shared_ptr<kit::ui::View> m_nightOverlay;
    std::optional<kit::LoopTaskId> m_timer;
    int64_t m_curPage = 0;
    std::function<void(int64_t)> m_clickBlock;
};
