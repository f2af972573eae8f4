#pragma once
// The article feed as a screen of its own, titled by its opener ("福利" from the home page's
// article header): the screen frame around one ArticleMainView that fills it.

#include "MMViewController.h"

#include <memory>
#include <string>

class ArticleMainView;

class ArticleMainController : public MMViewController {
public:
    void setTitleString(std::string title);
    const std::string& titleString() const { return m_titleString; }

    void viewDidLoad() override;

    const std::shared_ptr<ArticleMainView>& articleMainView() const { return m_articleMainView; }

private:
    std::string m_titleString;
    std::shared_ptr<ArticleMainView> m_articleMainView;
};
