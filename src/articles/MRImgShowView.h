#pragma once
// The zoomable picture view of the shared picture viewer: three pages side by side (the previous,
// the current and the next picture of a list of picture addresses) of which the middle one is in
// view and zooms between 1 and 2, by pinching and by a double tap. The index wraps around the
// list. The view does not scroll between pages by itself; its owner moves it with setCurIndex.

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class ImageLoad;
}
namespace kit::ui {
class GestureRecognizer;
class TapGestureRecognizer;
} // namespace kit::ui

class MRImgShowView : public kit::ui::ScrollView, public kit::ui::ScrollViewDelegate {
public:
    static constexpr double MinimumZoom = 1;
    static constexpr double MaximumZoom = 2;

    static std::shared_ptr<MRImgShowView> initWithFrame(const kit::ui::Rect& frame, std::vector<std::string> sourceData,
                                                        int64_t index, std::string desc);
    explicit MRImgShowView(const kit::ui::Rect& frame);
    ~MRImgShowView() override;

    // A list other than the one held replaces it and puts the middle page back in view.
    void setImgSource(std::vector<std::string> source);
    const std::vector<std::string>& imgSource() const { return m_imgSource; }
    // Moves to a picture: -1 is the last one, the list's length the first one; any other index
    // outside the list changes nothing.
    void setCurIndex(int64_t index);
    int64_t curIndex() const { return m_curIndex; }
    const std::string& desc() const { return m_desc; }
    void setDesc(std::string desc) { m_desc = std::move(desc); }
    int64_t imgLocation() const { return 0; }

    // `recognizer` waits until this view's double tap has failed (a single tap of the owner).
    void requireDoubleGestureRecognizer(const std::shared_ptr<kit::ui::GestureRecognizer>& recognizer);
    // A caption label of the description, not added anywhere.
    std::shared_ptr<kit::ui::Label> createLabel() const;
    void doubleTapClick();

    // The page triple (previous, current, next) around `index`, wrapping around the list.
    static std::array<std::string, 3> imgListFromIndex(const std::vector<std::string>& source, int64_t index);

    const std::shared_ptr<kit::ui::ScrollView>& scrCenter() const { return m_scrCenter; }
    std::shared_ptr<kit::ui::ImageView> imgView(const std::string& key) const;

    std::shared_ptr<kit::ui::View> viewForZooming(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

private:
    void initScrollView();
    void initImgViewDic();
    std::shared_ptr<kit::ui::ImageView> creatImageView() const;
    std::shared_ptr<kit::ui::ScrollView> scrollViewWithPosition(int position,
                                                                const std::shared_ptr<kit::ui::ImageView>& imgView);
    void initScrollCenter();
    void setConSize();
    void setAllImgVContentFromImage(const std::array<std::string, 3>& pictures);

    std::map<std::string, std::shared_ptr<kit::ui::ImageView>> m_imgViewDic;
    std::vector<std::shared_ptr<kit::ui::ScrollView>> m_pages;
    std::shared_ptr<kit::ui::ScrollView> m_scrCenter;
    std::shared_ptr<kit::ui::TapGestureRecognizer> m_doubleTap;
    std::array<std::shared_ptr<kit::ImageLoad>, 3> m_loads;
    std::vector<std::string> m_imgSource;
    int64_t m_curIndex = 0;
    std::string m_desc;
};
