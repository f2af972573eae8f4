#pragma once
// The strip of named tabs, 36 points high, above the paged content of the goods feeds, the article
// channels, the get-fans menu and the activity tabs. The selected tab's name turns red and shows
// its count in a small badge ("99+" above 99). A tap selects a tab, scrolls it towards the middle
// and tells the owner; the owner moves the selection when its pages are swiped, telling nobody.
// Edge pictures show that more tabs lie beyond either end.

#include "TabStripScrolling.h"

#include "store/TagModel.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

class TopScrollDelegate {
public:
    virtual ~TopScrollDelegate() = default;
    virtual void didSelectNameButtonIndex(int64_t index) = 0;
};

class TopScrollView : public kit::ui::View, public kit::ui::ScrollViewDelegate {
public:
    static constexpr double StripHeight = 36;

    static std::shared_ptr<TopScrollView> initWithFrame(const kit::ui::Rect& frame);
    explicit TopScrollView(const kit::ui::Rect& frame);

    void setMyDelegate(std::weak_ptr<TopScrollDelegate> delegate) { m_myDelegate = std::move(delegate); }
    // Stores the tabs and takes the previous tabs off the strip; then send initWithNameButtons
    // and resetWithNewSelID.
    void setTagsArray(std::vector<std::shared_ptr<TagModel>> tags);
    void initWithNameButtons();
    // Selects a tab without telling the delegate and scrolls it into view.
    void resetWithNewSelID(int64_t index, bool animation);
    // A tab's tap.
    void selectNameButton(kit::ui::Button& button);

    int64_t selectedIndex() const { return m_selectedIndex; }
    const std::vector<std::shared_ptr<TagModel>>& tagsArray() const { return m_tagsArray; }
    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }
    const std::vector<std::shared_ptr<kit::ui::Label>>& lbArray() const { return m_lbArray; }
    const std::vector<std::shared_ptr<kit::ui::Label>>& saleCntLabelArray() const { return m_saleCntLabelArray; }
    // The strip makes no edit button: empty unless an owner stores one.
    const std::shared_ptr<kit::ui::Button>& editBtn() const { return m_editBtn; }
    void setEditBtn(std::shared_ptr<kit::ui::Button> button) { m_editBtn = std::move(button); }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    // Null until first needed.
    const std::shared_ptr<kit::ui::ImageView>& leftImage() const { return m_edges.leftImage(); }
    const std::shared_ptr<kit::ui::ImageView>& rightImage() const { return m_edges.rightImage(); }

    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

private:
    void build();
    void select(int64_t index, bool animated, bool tapped);
    void scrollSelectedIntoView(bool animated);
    void updateEdgePictures();

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    TabStripScrolling m_edges;
    std::weak_ptr<TopScrollDelegate> m_myDelegate;
    int64_t m_selectedIndex = 0;
    std::vector<std::shared_ptr<TagModel>> m_tagsArray;
    std::shared_ptr<kit::ui::Button> m_editBtn;
    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    std::vector<std::shared_ptr<kit::ui::Label>> m_lbArray;
    std::vector<std::shared_ptr<kit::ui::Label>> m_saleCntLabelArray;
};
