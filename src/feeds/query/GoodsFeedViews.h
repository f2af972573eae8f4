#pragma once
// The views a goods feed shows its pager's pages in (the list, its pull-up footer and the loading
// view) and the pager calls every feed answers alike with them: the loading view over an empty
// list, the footer's end once the feed is over, and after a failed page the list reloaded, the
// footer ended and the loading view hidden. The feed screens and pages derive from it, build the
// views and answer each loaded page themselves.

#include "GoodsFeedPager.h"

#include "kit/ui/Geometry.h"

#include <memory>
#include <optional>

namespace kit::ui {
class CollectionView;
}
class DreloFooterView;
class MMIndicatorView;

class GoodsFeedViews : public GoodsFeedPagerDelegate {
public:
    const std::shared_ptr<kit::ui::CollectionView>& collectionView() const { return m_collectionView; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<MMIndicatorView>& indicatior() const { return m_indicatior; }

    void goodsFeedWillLoadEmptyList() override;
    void goodsFeedIsOver() override;
    void goodsFeedDidFail() override;

protected:
    // Where the loading view covers an empty list; nothing: where it stands.
    virtual std::optional<kit::ui::Rect> loadingFrame() { return std::nullopt; }

    std::shared_ptr<kit::ui::CollectionView> m_collectionView;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatior;
};
