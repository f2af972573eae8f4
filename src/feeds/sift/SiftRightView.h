#pragma once
// The filter side panel of the tag goods feed and the search results: sale status, sex and mall,
// and on the tag goods feed a fourth group of categories or promotions. It shows the opener's
// current filter and hands the four choices over on "确定".

#include "SiftRightViewDelegate.h"

#include "feeds/query/FeedCustomData.h"

#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SubRadioView;

class SiftRightView : public kit::ui::View {
public:
    using CustomArray = std::vector<FeedCustomData>;

    static constexpr double Width = 280;
    static constexpr double GroupHeight = 84;

    static std::shared_ptr<SiftRightView> initWithFrame(const kit::ui::Rect& frame);
    explicit SiftRightView(const kit::ui::Rect& frame);

    void setDelegate(std::weak_ptr<SiftRightViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // 1 categories, any other value promotions; set before the custom choices.
    void setMoreCat(int64_t moreCat) { m_moreCat = moreCat; }
    int64_t moreCat() const { return m_moreCat; }
    // The fourth group's choices, the "all" entry first; the group shows with two or more.
    void setCustomArray(CustomArray customArray);
    const CustomArray& customArray() const { return m_customArray; }

    // Shows the opener's current filter.
    void setSiftState(int64_t isYugao, int64_t sex, const std::string& shop, const FeedCustomData& moreCustomData);
    // "确定" and "取消".
    void deterBtnAction();
    void cancelBtnAction();

    // The shop text of a mall choice, and the mall choice of a shop text.
    static std::string shopOfIndex(int64_t index);
    static int64_t indexOfShop(const std::string& shop);

    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<SubRadioView>& radioView1() const { return m_radioView1; }
    const std::shared_ptr<SubRadioView>& radioView2() const { return m_radioView2; }
    const std::shared_ptr<SubRadioView>& radioView3() const { return m_radioView3; }
    // Nothing until two or more custom choices were set.
    const std::shared_ptr<SubRadioView>& radioView4() const { return m_radioView4; }

private:
    void build();
    double buildTitle();
    std::shared_ptr<SubRadioView> addGroup(double y, double height, const std::string& title,
                                           const std::vector<std::string>& choices, bool custom);
    std::shared_ptr<SiftRightViewDelegate> delegate() const { return m_delegate.lock(); }

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<SubRadioView> m_radioView1;
    std::shared_ptr<SubRadioView> m_radioView2;
    std::shared_ptr<SubRadioView> m_radioView3;
    std::shared_ptr<SubRadioView> m_radioView4;
    std::weak_ptr<SiftRightViewDelegate> m_delegate;
    CustomArray m_customArray;
    int64_t m_moreCat = 0;
};
