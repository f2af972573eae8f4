#pragma once
// The bottom sheet from which a red-envelope activity is shared: six targets in two rows ("微信群",
// "QQ群", "新浪微博", "复制链接", "微信朋友圈", "Qzone") and "取消". It only turns a tap into a share
// type and hands it to its host: the host closes the sheet, builds the share, copies the link for
// 207 or calls the share manager for the others. The activity preview and the web preview host it:
// they slide it up over the application frame's width and `PanelHeight`, over a dimming layer at
// `DimAlpha`.

#include "ActivityShareInfo.h"
#include "ShareViewDelegate.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ArticleModel;

namespace kit::ui {
class Button;
}

class ShareActivityView : public kit::ui::View {
public:
    // What the hosts hand over for "复制链接": they copy the text and link themselves.
    static constexpr int64_t CopyLink = ActivityShareInfo::CopyLinkType;
    // The height hosts give the sheet, across the application frame's width.
    static constexpr double PanelHeight = 268;
    static constexpr double DimAlpha = 0.35;

    static std::shared_ptr<ShareActivityView> initWithFrame(const kit::ui::Rect& frame);
    explicit ShareActivityView(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "ShareActivityView"; }

    void setDelegate(std::weak_ptr<ShareViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ShareViewDelegate> delegate() const { return m_delegate.lock(); }
    // Kept for the host; the sheet shows neither.
    void setShareTitle(std::string title) { m_shareTitle = std::move(title); }
    const std::string& shareTitle() const { return m_shareTitle; }
    void setArticleModel(std::shared_ptr<ArticleModel> article) { m_articleModel = std::move(article); }
    const std::shared_ptr<ArticleModel>& articleModel() const { return m_articleModel; }

    // The target with `tag` was tapped: the sheet closes, then the host gets the share type.
    void shareActivityTo(int64_t tag);
    void cancelAction();
    // A touch that no button took closes the sheet.
    void touchesBegan(const kit::ui::Touches& touches) override;

    // The share type of a target's tag (0 to 5); any other tag counts as the WeChat timeline.
    static int64_t shareTypeOfTag(int64_t tag);
    std::shared_ptr<kit::ui::Button> targetButton(int64_t tag) const;

private:
    void build();
    void buildTargets();
    void buildCancelButton();

    std::shared_ptr<kit::ui::View> m_sheet;
    std::vector<std::shared_ptr<kit::ui::Button>> m_targetButtons;
    std::weak_ptr<ShareViewDelegate> m_delegate;
    std::string m_shareTitle;
    std::shared_ptr<ArticleModel> m_articleModel;
};
