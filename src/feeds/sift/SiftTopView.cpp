/*
 * Builds a bar of four equal sort tabs and turns taps into sort types. m_sortype is the one piece
 * of state behind the direction: btnAction derives the next type from it, repaints the bar through
 * highlight, and then calls the owner's block. setDefSortype enters from the other side, storing a
 * type picked elsewhere and repainting without the block, so the owner can call it from its own
 * sort handling without a loop.
 */
#include "SiftTopView.h"

#include "app/AppColors.h"
#include "feeds/query/GoodsFeedQuery.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/Utils.h"

#include <array>

using namespace kit::ui;

namespace {

constexpr std::array<const char*, 4> TabTitles{"默认", "关注度", "价格", "最新"};
// The tags are indexes into TabTitles, since build numbers the buttons by position. Moving a title
// means changing its tag here as well.
constexpr int64_t TagDefault = 0;
constexpr int64_t TagAttention = 1;
constexpr int64_t TagPrice = 2;
constexpr int64_t TagNewest = 3;
// The width of the buttons the arrows' insets were made for.
constexpr double InsetsMadeForWidth = 320.0 / 4;

Color plainGrey() {
    return Color::fromRGB(69, 69, 69);
}

bool hasArrow(int64_t tag) {
    return tag == TagAttention || tag == TagPrice;
}

} // namespace

std::shared_ptr<SiftTopView> SiftTopView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<SiftTopView>(frame);
    view->build();
    return view;
}

SiftTopView::SiftTopView(const Rect& frame) : View(frame) {}

void SiftTopView::build() {
    setBackgroundColor(Color::white());
    double width = bounds().width() / 4;
    double height = bounds().height();
    std::weak_ptr<SiftTopView> weak = weakSelf<SiftTopView>();
    for (size_t i = 0; i < TabTitles.size(); ++i) {
        auto tag = int64_t(i);
        auto button = Button::make(ButtonType::Custom, {width * double(i), 0, width, height});
        button->setTag(tag);
        button->setTitle(TabTitles[i]);
        button->titleLabel()->setFont(Font::system(15));
        button->setTitleColor(tag == TagDefault ? app_colors::brandRed() : plainGrey());
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock()) {
                self->btnAction(static_cast<Button&>(sender));
            }
        });
        if (tag == TagAttention || tag == TagPrice) {
            button->setImage(bundlePicture(NeutralArrow));
            // The arrow's inset was made for a quarter of a 320-point bar; in a wider button the title
            // centres further in, and the arrow moves along by half the extra width to stay beside it.
            double along = (width - InsetsMadeForWidth) / 2;
            // In a 320-point bar the extra is 0 and the insets are 68 and 65. In a 375-point bar a
            // button is 93.75 wide, the extra is 13.75 / 2 = 6.875, and they become 74.875 and
            // 71.875.
            button->setImageEdgeInsets({0, (tag == TagAttention ? 68.0 : 65.0) + along, 0, 0});
            button->setTitleEdgeInsets({0, 0, 0, tag == TagAttention ? 12.0 : 10.0});
        }
        addSubview(button);
        m_btnArray.push_back(button);
        // Lines stand between buttons, so the last one gets none: three lines for four tabs.
        if (i + 1 < TabTitles.size()) {
            addSubview(
                UIImageView_SeperateLine::briefSeperateLineWithFrame({width * double(i + 1), 6, 0.5, height - 12}));
        }
    }
    addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, height - 0.5, bounds().width(), 0.5}));
    if (Utils::getNightModeStatus()) {
        addSubview(Utils::nightModeImageViewWithFrame(bounds()));
    }
}

void SiftTopView::highlight(int64_t tag, const char* arrow) {
    for (const auto& button : m_btnArray) {
        bool chosen = button->tag() == tag;
        button->setTitleColor(chosen ? app_colors::brandRed() : plainGrey());
        // Both arrow tabs are repainted, so the one just left loses its direction and goes back to
        // neutral. For a tab without an arrow the argument has no effect.
        if (hasArrow(button->tag())) {
            button->setImage(bundlePicture(chosen ? arrow : NeutralArrow));
        }
    }
}

void SiftTopView::setDefSortype(int64_t sortType) {
    // Stored so that the next tap carries on from it: after SortPriceUp is set here, a tap on "价格"
    // gives SortPriceDown. Types other than the two below are stored too, but leave the colours
    // and arrows as they are.
    m_sortype = sortType;
    if (sortType == GoodsFeedQuery::SortPriceUp) {
        highlight(TagPrice, UpArrow);
    } else if (sortType == GoodsFeedQuery::SortAttentionDown) {
        highlight(TagAttention, DownArrow);
    }
}

void SiftTopView::btnAction(const Button& button) {
    const char* arrow = nullptr;
    switch (button.tag()) {
    case TagDefault:
        m_sortype = GoodsFeedQuery::SortDefault;
        break;
    case TagAttention:
        // The direction follows from the current type, not from a count of taps. Taps on "关注度"
        // give down, up, down; a tap on another tab in between changes m_sortype, so coming back
        // starts at down again.
        m_sortype = m_sortype == GoodsFeedQuery::SortAttentionDown ? GoodsFeedQuery::SortAttentionUp
                                                                   : GoodsFeedQuery::SortAttentionDown;
        arrow = m_sortype == GoodsFeedQuery::SortAttentionUp ? UpArrow : DownArrow;
        break;
    case TagPrice:
        // The mirror of the case above: the first tap gives ascending, the second descending.
        m_sortype =
            m_sortype == GoodsFeedQuery::SortPriceUp ? GoodsFeedQuery::SortPriceDown : GoodsFeedQuery::SortPriceUp;
        arrow = m_sortype == GoodsFeedQuery::SortPriceUp ? UpArrow : DownArrow;
        break;
    case TagNewest:
        m_sortype = GoodsFeedQuery::SortNewest;
        break;
    default:
        // An unknown tag leaves m_sortype unchanged; no tab turns red then, yet the block still
        // gets the old type.
        break;
    }
    highlight(button.tag(), arrow ? arrow : NeutralArrow);
    if (m_didSortype) {
        // Called last, so a block that asks sortype() or calls setDefSortype finds the bar already
        // updated. Tapping the same tab again calls it again, also when the type hasn't changed.
        m_didSortype(m_sortype);
    }
}
