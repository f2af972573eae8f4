#pragma once
// The article page: one article of the feed, opened by the article lists with the source it was
// opened from. It counts the shares of its article and pictures that succeeded: a share collects
// the article for a logged-in user and tells the server the target it went to.

#include "CountShareArticleDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ArticleModel;
class GroupModel;

class DiscoverInfoVC : public MMViewController, public CountShareArticleDelegate {
public:
    // The address of the server's article page that every opener gives its article.
    static std::string articleDetailURL();

    // The article, which carries its "article_id" and "article_url"; the screen takes its title.
    void setArtModel(std::shared_ptr<ArticleModel> article);
    const std::shared_ptr<ArticleModel>& artModel() const { return m_artModel; }
    // Sent as "qid" with the page's requests: 1 from a list, 2 from the shared list.
    void setArticleChannel(int64_t channel) { m_articleChannel = channel; }
    int64_t articleChannel() const { return m_articleChannel; }
    void setGroupModel(std::shared_ptr<GroupModel> group) { m_groupModel = std::move(group); }
    const std::shared_ptr<GroupModel>& groupModel() const { return m_groupModel; }
    void setIsLoop(bool isLoop) { m_isLoop = isLoop; }
    bool isLoop() const { return m_isLoop; }
    void setIsPush(bool isPush) { m_isPush = isPush; }
    void setIsGroup(bool isGroup) { m_isGroup = isGroup; }
    bool isGroup() const { return m_isGroup; }
    // Kept for the lists that give them.
    void setRemoveBlock(std::function<void()> block) { m_removeBlock = std::move(block); }
    void setAddBlock(std::function<void()> block) { m_addBlock = std::move(block); }

    // The page counts the shares while it is on screen, also after a page opened over it.
    void viewWillAppear(bool animated) override;

    void countShare(int64_t code) override;

private:
    // Collects the article for a logged-in user; an article collected already stays so.
    void collectForShare();

    std::shared_ptr<ArticleModel> m_artModel;
    std::shared_ptr<GroupModel> m_groupModel;
    int64_t m_articleChannel = 0;
    bool m_isLoop = false;
    bool m_isPush = false;
    bool m_isGroup = false;
    std::function<void()> m_removeBlock;
    std::function<void()> m_addBlock;
    MMRequestSlot m_collectRequest;
};
