#pragma once
// A holder for an article's read and collect counts. Nothing makes it yet; its labels are made by
// initUI, which the view does not call itself, and carry no text.

#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class ArticleModel;

class ShowNumberView : public kit::ui::View {
public:
    static std::shared_ptr<ShowNumberView> initWithFrame(const kit::ui::Rect& frame) {
        return std::make_shared<ShowNumberView>(frame);
    }
    using View::View;

    void setArticle(std::shared_ptr<ArticleModel> article) { m_article = std::move(article); }
    const std::shared_ptr<ArticleModel>& article() const { return m_article; }
    void initUI();

    const std::shared_ptr<kit::ui::Label>& readLabel() const { return m_readLabel; }
    const std::shared_ptr<kit::ui::Label>& readNum() const { return m_readNum; }
    const std::shared_ptr<kit::ui::Label>& collectLabel() const { return m_collectLabel; }

private:
    std::shared_ptr<ArticleModel> m_article;
    std::shared_ptr<kit::ui::Label> m_readLabel;
    std::shared_ptr<kit::ui::Label> m_readNum;
    std::shared_ptr<kit::ui::Label> m_collectLabel;
};
