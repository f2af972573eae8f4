#pragma once
// The buy-link page's action panel, sliding up from the bottom: the watch toggle (not for goods
// opened from an article), open in the browser, open on computer and four share targets, with a
// cancel bar. A touch on the panel outside its buttons closes it too.

#include "LinkShareViewDelegate.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

class GoodsModel;

class LinkShareView : public kit::ui::View {
public:
    static constexpr double PanelHeight = 270;
    static constexpr const char* WatchLoginText = "小助手会24小时为你盯着商品，当商品的价格发生变化时，就会第一时间告诉"
                                                  "你。这个功能需要登录后才可以使用，请先登录哦\n>_<";

    // The panel with its white content, 270 pt high; the buttons come with setTypeString.
    static std::shared_ptr<LinkShareView> make(const kit::ui::Rect& frame);
    explicit LinkShareView(const kit::ui::Rect& frame) : View(frame) {}

    // Stores the page's kind of opening and builds the buttons.
    void setTypeString(const std::string& typeString);
    const std::string& typeString() const { return m_typeString; }
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    void setDelegate(std::weak_ptr<LinkShareViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The watch caption and picture from the goods item's watch state.
    void resetCollectState();
    void collectGoods();
    void openInfoInSafari();
    void acrScreenAction();
    void shareTo(int64_t tag);
    void cancelAction();
    void touchesBegan(const kit::ui::Touches& touches) override;

    // The share code of a share button's tag: timeline 200, Weibo 201, QQ friend 203, WeChat 205.
    static int64_t shareCode(int64_t tag);

    const std::shared_ptr<kit::ui::View>& shareView() const { return m_shareView; }
    const std::shared_ptr<kit::ui::Button>& colBtn() const { return m_colBtn; }
    const std::shared_ptr<kit::ui::Label>& colLabel() const { return m_colLabel; }

private:
    void initUI();
    std::shared_ptr<kit::ui::Button> addSlot(int slot, const std::string& picture, const std::string& caption,
                                             double captionWidth, std::function<void()> action);

    std::shared_ptr<kit::ui::View> m_shareView;
    std::shared_ptr<kit::ui::Button> m_colBtn;
    std::shared_ptr<kit::ui::Label> m_colLabel;
    std::shared_ptr<GoodsModel> m_goods;
    std::string m_typeString;
    std::weak_ptr<LinkShareViewDelegate> m_delegate;
};
