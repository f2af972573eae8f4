#pragma once
// The article list of one channel; also page 3 of the root screen, made with the page holder's
// bounds each time the page is entered and dropped when it is left. For now it holds its place with
// its white background and keeps its channel; an instance, shown or not, opens a tapped article's
// page for the other article lists.

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class ArticleModel;

class DiscoverView : public kit::ui::View {
public:
    static std::shared_ptr<DiscoverView> initWithFrame(const kit::ui::Rect& frame);
    explicit DiscoverView(const kit::ui::Rect& frame);

    void setChannel_id(int64_t channelId) { m_channel_id = channelId; }
    int64_t channel_id() const { return m_channel_id; }
    // Loads the channel's first page.
    void reloadTableList();

    // Opens the article's page (from a list, source 1); an article with the id "0" opens nothing.
    void gotoArticleInfo(const std::shared_ptr<ArticleModel>& article, bool isLoop);

private:
    int64_t m_channel_id = 0;
};
