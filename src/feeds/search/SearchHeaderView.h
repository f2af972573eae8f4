#pragma once
// The hot keywords the server suggests, as the header of the search screens' history table: up to
// four lines of keyword buttons with "更多" for the rest. It shows the keywords of the last good
// reply (the cache "HotKeyArray" in Library) at once, asks the server for new ones, and tells its
// owner of a tapped keyword, or with nothing when its height may have changed.

#include "app/MMRequestSlot.h"
#include "store/FootprintsModel.h"

#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SearchBtn;

class SearchHeaderView : public kit::ui::View {
public:
    // A tapped keyword, or nothing when the header was laid out anew.
    using SelectFpModel = std::function<void(const std::shared_ptr<FootprintsModel>& keyword)>;

    static constexpr const char* HotKeywordsPath = "GoodsAbout/getHotSearchKeywords/";
    static constexpr const char* CacheFile = "HotKeyArray";
    static constexpr const char* Title = "热门搜索：";
    static constexpr const char* MoreTitle = "更多";
    // Kind of a keyword that opens an operation tag instead of a search.
    static constexpr int64_t KindOperationTag = 9;
    // Height of a header without keywords.
    static constexpr double EmptyHeight = 100;

    // Shows the cached keywords and asks the server for the current ones.
    static std::shared_ptr<SearchHeaderView> initWithFrame(const kit::ui::Rect& frame);
    explicit SearchHeaderView(const kit::ui::Rect& frame);

    void setSelectFpModel(SelectFpModel block) { m_selectFpModel = std::move(block); }

    void getHotKeywordsList();
    // Lays out the keywords that fit in four lines, the last keeping room for "更多".
    void reloadView();
    // "更多": the keywords that did not fit, in up to ten further lines.
    void moreBtnAction();
    void clickSearchBtn(const SearchBtn& button);

    // The keywords of a reply's "data" items; items that are no object are left out.
    static FootprintsModel::List keywordsOf(const kit::Value& items);
    // The cached keywords; nothing when there is no cache.
    static std::optional<FootprintsModel::List> getHotKeyModelsArray();
    // Caches the keywords; an empty list leaves the cache as it is.
    static void keyedArchiverHotKeyModels(const FootprintsModel::List& keywords);

    const FootprintsModel::List& fpArray() const { return m_fpArray; }
    const std::vector<std::shared_ptr<SearchBtn>>& btnArray() const { return m_btnArray; }
    const std::shared_ptr<kit::ui::Button>& moreBtn() const { return m_moreBtn; }
    const std::shared_ptr<kit::ui::View>& contentView() const { return m_contentView; }

private:
    void build();
    void handleHotKeywords(const MMReplyEnvelope& reply);
    // Places the next keyword button at the pen, starting a line when it does not fit.
    struct Pen {
        double x = 10;
        double y = 40;
        int line = 0;
        double buttonHeight = 0;
    };
    std::shared_ptr<SearchBtn> makeButton(const std::shared_ptr<FootprintsModel>& keyword);
    void place(const std::shared_ptr<SearchBtn>& button, Pen& pen);
    void setHeights(const Pen& pen);
    void showMore(bool show);
    double usableWidth() const { return bounds().width() - 20; }

    std::shared_ptr<kit::ui::View> m_contentView;
    FootprintsModel::List m_fpArray;
    std::vector<std::shared_ptr<SearchBtn>> m_btnArray;
    std::shared_ptr<kit::ui::Button> m_moreBtn;
    std::shared_ptr<kit::ui::View> m_btmView;
    SelectFpModel m_selectFpModel;
    MMRequestSlot m_hotKeywordsRequest;
};
