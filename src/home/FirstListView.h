#pragma once
// The base of every list in a home page slot after the search block: the list's channel, slot
// number, entrance text and page-view id, the goods it shows, and the countdown tick it takes from
// the shared timer. The home page talks to its lists only through these operations; each list
// fills in the ones it needs (the base's do nothing).

#include "FirstListDelegate.h"

#include "kit/ui/CollectionView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class ImageView;
}

class GoodsModel;
class TagModel;

class FirstListView : public kit::ui::View {
public:
    explicit FirstListView(const kit::ui::Rect& frame);
    // Clear, clipping, for the channel; the lists that show goods build themselves in their own
    // factories.
    static std::shared_ptr<FirstListView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);

    // Stores the channel and sets the page-view id from its tag id.
    virtual void setTagModel(std::shared_ptr<TagModel> tag);
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    // "A01", "A02", "A03", "A00", "A04" for the channels 0, 46, 47, 48, 52; "A000" for any other.
    static std::string pvIDForTag(int64_t tagId);
    const std::string& curPvID() const { return m_curPvID; }

    void setDelegate(std::weak_ptr<FirstListDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<FirstListDelegate> delegate() const { return m_delegate.lock(); }
    void setIndex(int64_t index) { m_index = index; }
    int64_t index() const { return m_index; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }

    // The slot became current (force: reload whatever the list holds).
    virtual void tableViewReloadDataForce(bool force);
    // Full reload from the first page.
    virtual void resortList();
    virtual void scrollToTop();
    // The stored list style may have changed (the flag tells who asked; lists restyle alike).
    virtual void toRefreshShowStyleAnimation(bool fromTopBar);

    // Points the shared timer at this list: a countdown tick each minute, and the list that had
    // the timer stops ticking.
    void setTimer();
    // One tick: every visible goods cell updates its countdown.
    void refreshCountDownAction();

    // The picture just above a list's section header, seen when the list is pulled below its top.
    static std::shared_ptr<kit::ui::ImageView> pullPicture();

    const std::shared_ptr<kit::ui::CollectionView>& collectionView() const { return m_collectionView; }
    const std::vector<std::shared_ptr<GoodsModel>>& goodsArray() const { return m_goodsArray; }
    double proOffsetY() const { return m_proOffsetY; }

protected:
    // Closes the action overlay a visible goods cell has open; true when one was open.
    bool closeOpenOverlay();
    // Stops any scrolling and lays the list out in another style at once, the visible cells too.
    void restyle(int64_t style);

    std::string m_curPvID;
    std::shared_ptr<kit::ui::CollectionView> m_collectionView;
    double m_proOffsetY = 0;
    std::vector<std::shared_ptr<GoodsModel>> m_goodsArray;
    std::weak_ptr<FirstListDelegate> m_delegate;
    std::shared_ptr<TagModel> m_tagModel;
    int64_t m_index = 0;
    std::string m_entrance;
};
