/*
 * Lays out channel names as a row of small labels, rebuilt whenever a new list is set. A running x
 * position passes through the label builder, which measures each text, places the label and moves
 * x on. Labels given a channel id carry it in their tag, and a tap reads name and id back from the
 * label itself, so the callback does not depend on the stored list.
 */
#include "ArticleChannelView.h"

#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextLayout.h"

using namespace kit::ui;

namespace {

// Decides both the layout and the number of names shown, so the second loop of `setArray` cannot
// index past the end.
constexpr size_t ShownChannels = 3;
constexpr size_t LongNameLength = 6;
constexpr size_t ShortNameLength = 5;

} // namespace

std::shared_ptr<ArticleChannelView> ArticleChannelView::initWithFrame(const Rect& frame) {
    return std::make_shared<ArticleChannelView>(frame);
}

ArticleChannelView::ArticleChannelView(const Rect& frame) : View(frame) {}

void ArticleChannelView::setArray(kit::Value channels) {
    // Anything but an array counts as an empty list, which leaves the strip blank.
    m_array = channels.is_array() ? std::move(channels) : kit::Value::array();
    // Iterates over a copy, because removing a label changes the view's own list.
    auto labels = subviews();
    for (const auto& label : labels) {
        label->removeFromSuperview();
    }
    double x = FirstLabelX;
    if (m_array.size() < ShownChannels) {
        for (const auto& channel : m_array) {
            // A channel whose name is null gets no label, while one without a name gets an empty
            // label.
            const kit::Value* name = kit::member(channel, "channel_name");
            if (name && name->is_null()) {
                continue;
            }
            addLabel(name ? kit::textOf(*name).value_or("") : "", x, 10, kit::member(channel, "channel_id"));
        }
        return;
    }
    // Many channels only name the first three; the row has no room to make them tappable.
    for (size_t i = 0; i < ShownChannels; ++i) {
        std::string name = kit::readText(m_array[i], "channel_name");
        // "abcde" stays whole, "abcdef" becomes "abcde...".
        if (kit::utf16Length(name) >= LongNameLength) {
            name = kit::utf16Substring(name, 0, ShortNameLength) + "...";
        }
        addLabel(name, x, 5, nullptr);
    }
}

void ArticleChannelView::addLabel(const std::string& text, double& x, double padding, const kit::Value* channelId) {
    bool night = Utils::getNightModeStatus();
    auto label = std::make_shared<Label>();
    label->setFont(Font::system(11));
    label->setText(text);
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(night ? Color::fromRGB(92, 92, 92) : Color::fromRGB(123, 123, 123));
    label->setBackgroundColor(night ? Color::fromRGB(128, 128, 128) : Color::fromRGB(232, 232, 232));
    // With x at 10, a text 22 wide and a padding of 10, the label is 32 wide and the next one
    // starts at 51.
    double width = TextLayout::measureLine(text, label->font()).width + padding;
    label->setFrame({x, 0, width, bounds().height()});
    x += width + LabelGap;
    if (channelId) {
        // An id that cannot be read as a number becomes 0.
        label->setTag(kit::integerOf(*channelId).value_or(0));
        label->setUserInteractionEnabled(true);
        // The strip holds the label and the label its recognizer, so a strong pointer here would
        // form a cycle.
        auto weak = weakSelf<ArticleChannelView>();
        label->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
            auto strip = weak.lock();
            auto tapped = tap.view();
            if (strip && tapped) {
                strip->channelAction(*tapped);
            }
        }));
    }
    addSubview(label);
}

void ArticleChannelView::channelAction(const View& label) {
    if (!m_selectTag) {
        return;
    }
    const auto* text = dynamic_cast<const Label*>(&label);
    m_selectTag({{"channel_name", text ? text->text() : std::string()}, {"channel_id", label.tag()}});
}
