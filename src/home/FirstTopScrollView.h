#pragma once
// The 36-point strip of the home page's channel tabs under the top bar: the search tab first, the
// channels, the footprints tab normally last. It marks the selected tab and keeps it in view, shows
// arrows at edges with more tabs beyond, and carries the "more" button that opens and closes the
// channel editor, with the editor's title row ("我的频道", the drag hint, the edit button) while
// the editor is open.

#include "FirstTopScrollDelegate.h"

#include "widgets/TabStripScrolling.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TagModel;

class FirstTopScrollView : public kit::ui::View, public kit::ui::ScrollViewDelegate {
public:
    static constexpr double StripHeight = 36;
    static constexpr const char* TitleText = "我的频道";
    static constexpr const char* HintText = "拖拽可以排序";
    static constexpr const char* MoreActionNotification = "moreAction";
    static constexpr const char* SelectTagSetting = "select_tag_id";
    // The "more" button's turn while the editor is open (just under half a turn).
    static constexpr double OpenRotation = 3.1384510609362035;

    static std::shared_ptr<FirstTopScrollView> initWithFrame(const kit::ui::Rect& frame);
    explicit FirstTopScrollView(const kit::ui::Rect& frame);

    void setMyDelegate(std::weak_ptr<FirstTopScrollDelegate> delegate) { m_myDelegate = std::move(delegate); }
    // Stores the tabs and takes the previous ones off the strip; initWithNameButtons lays them out.
    void setTagsArray(std::vector<std::shared_ptr<TagModel>> tags);
    void initWithNameButtons();
    // Marks a tab chosen by the program (the delegate is not told) and keeps it in view.
    void resetWithNewSelID(int64_t index, bool animation);
    // A tab's tap: marks it and tells the delegate.
    void selectNameButton(kit::ui::Button& button);

    // The "more" button and "moreAction": asks the delegate to open or close the editor.
    void moreAction();
    // The title row's edit button.
    void editAction();
    // The editor switched its edit mode by itself.
    void startEditAction();
    // The home page closed the editor.
    void endEditAction();
    void changeNightMode(bool night);

    const std::vector<std::shared_ptr<TagModel>>& tagsArray() const { return m_tagsArray; }
    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }
    const std::vector<std::shared_ptr<kit::ui::Label>>& lbArray() const { return m_lbArray; }
    const std::shared_ptr<kit::ui::Button>& moreBtn() const { return m_moreBtn; }
    const std::shared_ptr<kit::ui::Button>& editBtn() const { return m_editBtn; }
    const std::shared_ptr<kit::ui::View>& ediTitleView() const { return m_ediTitleView; }
    const std::shared_ptr<kit::ui::Label>& tipLabel() const { return m_tipLabel; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::ImageView>& leftImgView() const { return m_edges.leftImage(); }
    const std::shared_ptr<kit::ui::ImageView>& rightImgView() const { return m_edges.rightImage(); }
    bool moreEdit() const { return m_moreEdit; }
    bool isEdit() const { return m_isEdit; }
    int64_t selectedIndex() const { return m_selectedIndex; }

    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

private:
    void build();
    void observe();
    void select(int64_t index, bool animated);
    void showMark(int64_t index, bool marked);
    void buildTitleRow();
    void setEditMode(bool on, bool withHint);
    void rotateMoreButton(double angle, bool animated);

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_ediTitleView;
    std::shared_ptr<kit::ui::Label> m_tipLabel;
    TabStripScrolling m_edges;
    std::shared_ptr<kit::ui::ImageView> m_backImage;
    std::weak_ptr<FirstTopScrollDelegate> m_myDelegate;
    bool m_moreEdit = false;
    bool m_isEdit = false;
    int64_t m_selectedIndex = 0;
    std::vector<std::shared_ptr<TagModel>> m_tagsArray;
    std::shared_ptr<kit::ui::Button> m_moreBtn;
    std::shared_ptr<kit::ui::Button> m_editBtn;
    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    std::vector<std::shared_ptr<kit::ui::Label>> m_lbArray;
    std::array<kit::ObserverToken, 2> m_observers;
};
