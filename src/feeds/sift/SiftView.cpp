/*
 * Builds a pop-up of four choices, two for sex and two for order, and reports a tap as a single
 * number. siftSorting maps the button's tag to that number, gives it to the owner's block and, on
 * two kinds of page, stores it under that page's own setting. The pop-up stays in its parent and
 * is shown or hidden through fade, which works on alpha and the hidden flag together. A second
 * route leads out of the view: a channel is turned into a footprint entry and opened as a goods
 * list, and the pop-up disappears at once.
 */
#include "SiftView.h"

#include "feeds/query/GoodsFeedQuery.h"
#include "goods/NavUniPush.h"
#include "store/ChannelModel.h"
#include "store/FootprintsModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/ImageView.h"

#include <array>

using namespace kit::ui;

namespace {

constexpr std::array<const char*, 4> ChoiceTitles{"男", "女", "价格\n从低到高", "关注度\n从高到低"};
// Matched to ChoiceTitles by position: tag 0 gives 6 and tag 2 gives 1. Sex and order share one
// number, so the receiver has to tell 6 and 7 from the sort types 1 and 4.
constexpr std::array<int64_t, 4> Values{6, 7, 1, 4};

} // namespace

std::shared_ptr<SiftView> SiftView::init() {
    auto view = std::make_shared<SiftView>();
    view->build();
    return view;
}

SiftView::SiftView() = default;

void SiftView::build() {
    ImagePtr background = bundlePicture("sift_sorting_bg.png");
    // Without the picture the pop-up still gets a usable size: 80 wide and exactly as high as its
    // four rows.
    Size size = background ? background->size() : Size{80, RowHeight * double(ChoiceTitles.size())};
    setFrame({0, 0, size.width, size.height});
    setBackgroundColor(Color::clear());
    auto backdrop = std::make_shared<ImageView>(bounds());
    backdrop->setImage(background);
    addSubview(backdrop);
    // The view keeps the closures made below, in itself or in its buttons, so a strong pointer in
    // them would keep it alive for good.
    std::weak_ptr<SiftView> weak = weakSelf<SiftView>();
    // The window's back closes the pop-up as a tap beside it does.
    setBackAction([weak] {
        if (auto sift = weak.lock()) {
            fade(sift, false);
        }
    });
    for (size_t i = 0; i < ChoiceTitles.size(); ++i) {
        auto button = Button::make(ButtonType::Custom, {0, RowHeight * double(i), size.width, RowHeight});
        button->setTag(int64_t(i));
        button->setTitle(ChoiceTitles[i], ControlState::Normal);
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->setTitleColor(Color::fromRGB(225, 47, 55), ControlState::Highlighted);
        button->titleLabel()->setFont(Font::system(13));
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setTextAlignment(TextAlignment::Center);
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock()) {
                self->siftSorting(static_cast<Button&>(sender));
            }
        });
        addSubview(button);
        m_btnArray.push_back(button);
    }
    reloadSelState();
}

int64_t SiftView::sortValueOfTag(int64_t tag) {
    // A tag outside the table gives 0, which is none of the four choices.
    return tag >= 0 && tag < int64_t(Values.size()) ? Values[size_t(tag)] : 0;
}

void SiftView::siftSorting(const Button& button) {
    int64_t value = sortValueOfTag(button.tag());
    if (m_sortingBlock) {
        // Runs before the value is stored, so a block that reads the setting still sees the
        // previous choice.
        m_sortingBlock(value);
    }
    auto& settings = kit::AppContext::current().settings();
    // Page 1 and page 2 remember their choices separately. For other values of m_indexPage the
    // choice reaches the block but isn't stored.
    if (m_indexPage == 1 || m_indexPage == 2) {
        settings.setInteger(m_indexPage == 1 ? HomeSetting : ListSetting, value);
    }
    settings.synchronize();
    reloadSelState();
}

std::shared_ptr<FootprintsModel> SiftView::channelFootprint(const ChannelModel& channel) {
    auto footprint = subChannelFootprint(channel);
    // The one field a channel adds to what it shares with a sub-channel; the rest is filled in by
    // subChannelFootprint.
    footprint->subChannels = GoodsFeedQuery::joinedSubChannels(channel.subChannels);
    return footprint;
}

std::shared_ptr<FootprintsModel> SiftView::subChannelFootprint(const SubChannelModel& channel) {
    auto footprint = FootprintsModel::initFootprintsModel();
    footprint->fpCat = FootprintsModel::KindChannel;
    footprint->fpID = channel.channelID;
    footprint->fpName = channel.title;
    footprint->fpLatestGoodsId = channel.latestGoodsId;
    // The followed state as it is now; a later change in the channel doesn't reach the entry.
    footprint->fPinup = channel.isFollowed;
    footprint->fpLogo = channel.ios_fengmian_icon_url;
    return footprint;
}

void SiftView::selectSiftChanelBtn(const ChannelModel& channel) {
    NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(channelFootprint(channel), "筛选");
    // No fade here, as the goods list takes over. Alpha is cleared along with hiding, so that the
    // next fade in starts from transparent.
    setAlpha(0);
    setHidden(true);
}

void SiftView::fade(const std::shared_ptr<SiftView>& view, bool show) {
    std::weak_ptr<SiftView> weak = view;
    if (show) {
        // Has to come before the animation, since a hidden view would show nothing of the fade.
        // The view must not be null on this path.
        view->setHidden(false);
        kit::ui::View::animate(FadeSeconds, [weak] {
            if (auto sift = weak.lock()) {
                sift->setAlpha(1);
            }
        });
        return;
    }
    kit::ui::View::animate(
        FadeSeconds,
        [weak] {
            if (auto sift = weak.lock()) {
                sift->setAlpha(0);
            }
        },
        [weak](bool) {
            // If the pop-up was opened again during the fade, alpha has been set back to 1 and the
            // view stays visible. Without this test the old completion would hide the reopened
            // pop-up.
            if (auto sift = weak.lock(); sift && sift->alpha() == 0) {
                sift->setHidden(true);
            }
        });
}
