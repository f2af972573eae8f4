#pragma once
// The article list screen of one channel, titled with the channel's name: opened by a tapped
// channel tag of an article row (and by the seller pages for their channels), it asks for the
// channel's first page at once, refreshes when pulled down and loads the next page when pulled up.
// It keeps no cache; a tapped article is recorded as read and opened as the article feed opens it.

#include "MMViewController.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>

class ArticleListTable;

class ChannelViewController : public MMViewController {
public:
    void setChannel_name(std::string name);
    const std::string& channel_name() const { return m_channel_name; }
    void setChannel_id(int64_t channelId) { m_channel_id = channelId; }
    int64_t channel_id() const { return m_channel_id; }
    // Has no effect on the list.
    void setIsGetFans(bool isGetFans) { m_isGetFans = isGetFans; }
    bool isGetFans() const { return m_isGetFans; }

    void viewDidLoad() override;

    // The list: null until the view is loaded.
    const std::shared_ptr<ArticleListTable>& list() const { return m_list; }

    // Pushes the list of a channel object ("channel_id", "channel_name") of an article, as the
    // article rows' channel tags open it.
    static void pushForChannel(const kit::Value& channel);

private:
    void initUI();

    std::string m_channel_name;
    int64_t m_channel_id = 0;
    bool m_isGetFans = false;
    std::shared_ptr<ArticleListTable> m_list;
};
