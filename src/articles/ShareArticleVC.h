#pragma once
// "分享到新浪微博": the text of an article's share to Weibo, written by the user before it goes.
// Opened by no screen yet. "发送" hands the article and the text to the share manager with the
// chosen share type and stays open; "取消" or a swipe to the right closes it.

#include "MMViewController.h"

#include "kit/ui/TextView.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class GestureRecognizer;
} // namespace kit::ui

class ArticleModel;

class ShareArticleVC : public MMViewController, public kit::ui::TextViewDelegate {
public:
    static constexpr const char* Title = "分享到新浪微博";
    static constexpr const char* EmptyTitle = "分享内容不能为空";
    static constexpr const char* TooLongTip = "字数超过限制";
    // A change may start at this position at most.
    static constexpr size_t LastPosition = 100;

    void setArticleModel(std::shared_ptr<ArticleModel> article) { m_articleModel = std::move(article); }
    void setShareChannel(int64_t shareChannel) { m_shareChannel = shareChannel; }

    void viewDidLoad() override;
    void sendAction();
    bool shouldChangeText(kit::ui::TextView& textView, kit::ui::TextRange range,
                          const std::string& replacement) override;
    void touchesBegan(const kit::ui::Touches& touches) override;
    // A pan that ends more than 20 points to the right goes back.
    void panGestureRecognizer(kit::ui::GestureRecognizer& recognizer);

    const std::shared_ptr<kit::ui::TextView>& textView() const { return m_textView; }

private:
    void buildBarButtons();
    void buildTextView();

    std::shared_ptr<ArticleModel> m_articleModel;
    int64_t m_shareChannel = 0;
    std::shared_ptr<kit::ui::TextView> m_textView;
};
