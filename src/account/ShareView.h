#pragma once
// The share sheet the goods statistics panel, the invite task screen and the article page lay at
// the bottom of their screen: a title, the targets "微信朋友圈", "新浪微博", "QQ好友" and "微信好友",
// and "取消". A tap on a target closes the sheet through the delegate and then, by `shareType`,
// shares the sheet's article (1) or asks the delegate to share its own content (0, 2, 3); "取消" or
// a touch beside the buttons only closes it. The owner slides the sheet in and out.

#include "ShareViewDelegate.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ArticleModel;

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

class ShareView : public kit::ui::View {
public:
    // The sheet's article is shared when it is of this type.
    static constexpr int64_t ShareArticle = 1;

    static std::shared_ptr<ShareView> initWithFrame(const kit::ui::Rect& frame);
    explicit ShareView(const kit::ui::Rect& frame) : View(frame) {}
    ~ShareView() override;
    std::string className() const override { return "ShareView"; }

    // The title line; an empty title shows "分享".
    void setShareTitle(const std::string& title);
    const std::string& shareTitle() const { return m_shareTitle; }
    void setShareType(int64_t shareType) { m_shareType = shareType; }
    int64_t shareType() const { return m_shareType; }
    void setArticleModel(std::shared_ptr<ArticleModel> article) { m_articleModel = std::move(article); }
    const std::shared_ptr<ArticleModel>& articleModel() const { return m_articleModel; }
    void setDelegate(std::weak_ptr<ShareViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ShareViewDelegate> delegate() const { return m_delegate.lock(); }

    // The target button with `tag` (0 to 3) was tapped.
    void shareTo(int64_t tag);
    void cancelAction();
    // A touch that no button took closes the sheet.
    void touchesBegan(const kit::ui::Touches& touches) override;

    // The share type of a target button's tag; tags outside 0 to 3 count as the WeChat timeline.
    static int64_t shareTypeOfTag(int64_t tag);
    // The target button with `tag`, left to right: 0 timeline, 1 Weibo, 2 QQ friend, 3 WeChat chat.
    std::shared_ptr<kit::ui::Button> targetButton(int64_t tag) const;

private:
    void build();
    void buildTitle();
    void buildTargets();
    void buildCancelButton();

    std::shared_ptr<kit::ui::View> m_shareView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::vector<std::shared_ptr<kit::ui::Button>> m_targetButtons;
    std::string m_shareTitle;
    int64_t m_shareType = 0;
    std::shared_ptr<ArticleModel> m_articleModel;
    std::weak_ptr<ShareViewDelegate> m_delegate;
};
