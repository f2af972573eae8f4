#pragma once
// The strip of channel labels on every article row: one or two channels as tappable labels that
// open the channel's article list, three or more as the first three names, shortened and inert.

// The entries are kept as the server sent them, so the view needs the complete value type.
#include <nlohmann/json.hpp>

#include "kit/base/Value.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>

class ArticleChannelView : public kit::ui::View {
public:
    // Gets {"channel_name": the label's text, "channel_id": the channel's id as a number}.
    using SelectTag = std::function<void(const kit::Value& channel)>;

    static std::shared_ptr<ArticleChannelView> initWithFrame(const kit::ui::Rect& frame);
    explicit ArticleChannelView(const kit::ui::Rect& frame);

    // The channel objects ("channel_id" text or number, "channel_name"); the labels are built anew.
    void setArray(kit::Value channels);
    const kit::Value& array() const { return m_array; }
    void setSelectTag(SelectTag select) { m_selectTag = std::move(select); }

    // Where the first label starts, and the space between labels. Their colours follow the stored
    // night mode at the time they are built.
    static constexpr double FirstLabelX = 10;
    static constexpr double LabelGap = 9;

private:
    void addLabel(const std::string& text, double& x, double padding, const kit::Value* channelId);
    void channelAction(const kit::ui::View& label);

    kit::Value m_array = kit::Value::array();
    SelectTag m_selectTag;
};
