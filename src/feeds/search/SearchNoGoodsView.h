#pragma once
// What the search results show when neither the goods on sale nor the advance notices hold
// anything for the keyword: a face and the advice to try other words. A sale slot's goods feed
// shows it with its own words.

#include "kit/ui/View.h"

#include <memory>
#include <string>

class SearchNoGoodsView : public kit::ui::View {
public:
    static constexpr const char* Message = "当前没有你想要的搜索结果，\n请尝试其他词语";

    static std::shared_ptr<SearchNoGoodsView> initWithFrame(const kit::ui::Rect& frame);
    // The face over `message`.
    static std::shared_ptr<SearchNoGoodsView> initWithFrame(const kit::ui::Rect& frame, const std::string& message);
    explicit SearchNoGoodsView(const kit::ui::Rect& frame);

private:
    void build(const std::string& message);
};
