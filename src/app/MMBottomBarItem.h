#pragma once
// One tab of the bottom bar: a picture over a caption, the red dot that marks a tab not yet seen
// and the badge that counts new articles (the articles tab asks the server for that count at
// start and on every "GetData").

#include "MMHTTPRequestDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <functional>
#include <memory>

class MMBottomBarItem : public kit::ui::Control, public MMHTTPRequestDelegate {
public:
    static constexpr int64_t ArticlesIndex = 3;

    static std::shared_ptr<MMBottomBarItem> initWithFrame(const kit::ui::Rect& frame);
    explicit MMBottomBarItem(const kit::ui::Rect& frame) : Control(frame) {}
    std::string className() const override { return "MMBottomBarItem"; }

    int64_t index() const { return m_index; }
    void setIndex(int64_t index);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    void setNormalImage(kit::ui::ImagePtr image) { m_normalImage = std::move(image); }
    void setHighliedImage(kit::ui::ImagePtr image) { m_highliedImage = std::move(image); }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    void setClikBlock(std::function<void(int64_t)> block) { m_clikBlock = std::move(block); }
    // The seller's pending-audit count: worked out, shown nowhere (see the .cpp).
    void createPotLabel();

    // The marks as they show: nullptr while absent or taken off.
    std::shared_ptr<kit::ui::ImageView> dot() const;
    std::shared_ptr<kit::ui::Label> countBadge() const;
    const std::shared_ptr<kit::ui::View>& tapArea() const { return m_tapArea; }
    const std::shared_ptr<kit::ui::ImageView>& pictureView() const { return m_pictureView; }

    void requestDidFinishLoading(MMHTTPRequest& request) override;

private:
    void build();
    void sendNewArticlesRequest();
    void addDot(kit::ui::Point center);

    bool m_isSelected = false;
    int64_t m_index = 0;
    kit::ui::ImagePtr m_normalImage;
    kit::ui::ImagePtr m_highliedImage;
    std::function<void(int64_t)> m_clikBlock;
    std::shared_ptr<kit::ui::View> m_tapArea;
    std::shared_ptr<kit::ui::ImageView> m_pictureView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::ImageView> m_dot;
    std::shared_ptr<kit::ui::Label> m_countLabel;
    kit::ObserverToken m_getDataObserver;
};
