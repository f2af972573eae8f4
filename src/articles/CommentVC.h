#pragma once
// "评论": the user writes one comment on an article and sends it. The article page opens it for a
// logged-in user with its article record (the same object, so the raised comment count shows
// there) and a callback that runs once the server has accepted the comment; other lists hear of
// it through "AddComment". A comment is sent when its trimmed text has 1 to 120 characters; typing
// stops at 200. After an accepted comment the screen closes by itself half a second later.

#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/ui/PlaceholderTextView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit::ui {
class ActivityIndicator;
class Button;
class GestureRecognizer;
class Label;
} // namespace kit::ui

class ArticleModel;

class CommentVC : public MMViewController, public kit::ui::TextViewDelegate {
public:
    static constexpr const char* Title = "评论";
    static constexpr const char* Placeholder = "请填写举报的原因";
    static constexpr const char* TooLongTip = "字数超过限制";
    static constexpr const char* EmptyTitle = "评论不能为空";
    static constexpr const char* SentTip = "评论成功";
    static constexpr const char* RefusedTip = "评论失败";
    static constexpr const char* NetworkTip = "请检查您的网络设置!";
    static constexpr size_t MaxSentLength = 120;
    static constexpr size_t MaxTypedLength = 200;
    static constexpr double CloseDelay = 0.5;

    ~CommentVC() override;

    void setArtModel(std::shared_ptr<ArticleModel> article) { m_artModel = std::move(article); }
    void setArticleChannel(int64_t channel) { m_articleChannel = channel; }
    void setCommentBlock(std::function<void()> block) { m_commentBlock = std::move(block); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void navLeftButtonAction() override;
    void sendAction();
    // The IPv4 address of "en0", or "error".
    static std::string getAddress();
    // The pairs of a comment, signed and sent as the form body by the request layer: the content
    // is the Base64 of the UTF-8 text.
    static std::vector<std::pair<std::string, std::string>> commentPairs(const std::string& articleID,
                                                                         const std::string& userIP,
                                                                         const std::string& deviceID,
                                                                         const std::string& text, int64_t channel);
    // The filter words the server may give ("Fx/getCommentFilter"); no step loads them.
    void getDataSource();
    bool isContainsFilter(const std::string& text) const;

    bool shouldChangeText(kit::ui::TextView& textView, kit::ui::TextRange range,
                          const std::string& replacement) override;
    void touchesBegan(const kit::ui::Touches& touches) override;
    void panGestureRecognizer(kit::ui::GestureRecognizer& recognizer);

    const std::shared_ptr<kit::ui::PlaceholderTextView>& textView() const { return m_textView; }
    const std::shared_ptr<kit::ui::Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<kit::ui::ActivityIndicator>& indicator() const { return m_indicator; }

private:
    void buildBarButtons();
    void setSending(bool sending);
    void handleSent(const MMReplyEnvelope& reply);

    std::shared_ptr<ArticleModel> m_artModel;
    int64_t m_articleChannel = 0;
    std::function<void()> m_commentBlock;
    std::shared_ptr<kit::ui::PlaceholderTextView> m_textView;
    std::shared_ptr<kit::ui::Label> m_numLabel;
    std::shared_ptr<kit::ui::Button> m_sendButton;
    std::shared_ptr<kit::ui::ActivityIndicator> m_indicator;
    std::vector<std::string> m_dataSource;
    MMRequestSlot m_sendRequest;
    MMRequestSlot m_filterRequest;
    // The screen's own closing timer: the shared timer may be taken by a tip meanwhile.
    kit::Timer m_closeTimer;
};
