#pragma once
// The tip bar: one line of news (a request failed, the list has ended, a copy worked) on a red
// strip laid over the key window, usually just below the navigation bar. The shared Utils owns the
// app's one bar and slides it in and out; the shop web page keeps one of its own. The bar also
// picks the next flash-sale hour slot and words teaser texts about it for the slot feed.

#include "NoticeModel.h"

#include "kit/ui/AttributedString.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class HasNotNewGoodsView : public kit::ui::View {
public:
    // A bar as wide as the application frame and 30 high with its top-left corner at `position`.
    static std::shared_ptr<HasNotNewGoodsView> initWithPosition(kit::ui::Point position);
    explicit HasNotNewGoodsView(const kit::ui::Rect& frame);

    // The picture and the label grow with the text (at most 50 + 10 high); the bar's own frame
    // keeps its height.
    void setTitle(const std::string& title);
    void setAttributedTitle(const kit::ui::AttributedString& title);

    // The next flash-sale hour slot among the reply mapper's slots (see the .cpp), with its stamp
    // moved to the slot's opening; null until some slot was known.
    std::shared_ptr<NoticeModel> findNearestNotice();
    // A teaser about the next slot, one of four chosen at random.
    std::string randomTitle();
    // The teaser of choice 0..3 (randomTitle picks one).
    std::string teaserTitle(int choice);

    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<NoticeModel>& nearestNotice() const { return m_nearestNotice; }

    // The text shown when a refresh found nothing new.
    static constexpr const char* RandomTip = "扫描全网后,木有新的发现哦~看看当前惠品吧~";

private:
    void build();
    void growTo(double textHeight);

    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<NoticeModel> m_nearestNotice;
};
