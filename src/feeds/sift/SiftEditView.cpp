/*
 * Builds a pop-up of three stacked sort buttons over a background picture and keeps their colours
 * in step with a stored setting. A tap runs through siftSorting: the button's tag becomes a sort
 * type, which goes to the owner's block, then into the setting, and from there back to the red
 * title. Showing and hiding are fades steered by m_isShow. The owner adds the view to a parent
 * itself, while hide takes it out again.
 */
#include "SiftEditView.h"

#include "feeds/query/GoodsFeedQuery.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/ImageView.h"

#include <array>

using namespace kit::ui;

namespace {

constexpr std::array<const char*, 3> SortTitles{"默认", "价格从\n低到高", "销量从\n高到低"};
// Position ties this table to SortTitles, and a button's tag is the index into both: tag 2 is the
// last title and SortAttentionDown. A choice added to one table needs its partner at the same
// place in the other.
constexpr std::array<int64_t, 3> SortTypes{GoodsFeedQuery::SortDefault, GoodsFeedQuery::SortPriceUp,
                                           GoodsFeedQuery::SortAttentionDown};
constexpr double FirstButtonTop = 2;

Color chosenColor() {
    return Color::fromRGB(225, 47, 55);
}

} // namespace

std::shared_ptr<SiftEditView> SiftEditView::init() {
    auto view = std::make_shared<SiftEditView>();
    view->build();
    return view;
}

SiftEditView::SiftEditView() = default;

void SiftEditView::build() {
    setBackgroundColor(Color::clear());
    auto background = std::make_shared<ImageView>(bundlePicture("sift_sorting_bg.png"));
    background->setBackgroundColor(Color::clear());
    addSubview(background);
    // The picture gives the pop-up its size, and the buttons below read bounds().width(), so the
    // frame has to be set before the loop. Their tops come out at 2, 47 and 92.
    setFrame({0, 0, background->bounds().width(), background->bounds().height()});
    std::weak_ptr<SiftEditView> weak = weakSelf<SiftEditView>();
    double top = FirstButtonTop;
    for (size_t i = 0; i < SortTitles.size(); ++i) {
        auto button = Button::make(ButtonType::Custom, {0, top, bounds().width(), ButtonHeight});
        button->setTag(int64_t(i));
        button->setTitle(SortTitles[i], ControlState::Normal);
        button->titleLabel()->setFont(Font::system(13));
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setTextAlignment(TextAlignment::Center);
        button->setTitleColor(chosenColor(), ControlState::Highlighted);
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock()) {
                self->siftSorting(static_cast<Button&>(sender));
            }
        });
        addSubview(button);
        m_btnArray.push_back(button);
        top += ButtonHeight;
    }
    reloadSelState();
}

int64_t SiftEditView::sortTypeOfTag(int64_t tag) {
    return tag >= 0 && tag < int64_t(SortTypes.size()) ? SortTypes[size_t(tag)] : GoodsFeedQuery::SortDefault;
}

int64_t SiftEditView::tagOfSortType(int64_t sortType) {
    for (size_t tag = 0; tag < SortTypes.size(); ++tag) {
        if (SortTypes[tag] == sortType) {
            return int64_t(tag);
        }
    }
    // A stored type that has no button here falls back to tag 0, so "默认" shows as the choice.
    return 0;
}

void SiftEditView::siftSorting(const Button& button) {
    int64_t sortType = sortTypeOfTag(button.tag());
    // The block runs before the setting is written: an owner that reads the setting inside it
    // still finds the previous choice and has to rely on the argument.
    if (m_sorTypeBlock) {
        m_sorTypeBlock(sortType);
    }
    auto& settings = kit::AppContext::current().settings();
    settings.setInteger(Setting, sortType);
    settings.synchronize();
    // Colours the titles from the stored value, so it has to follow setInteger.
    reloadSelState();
}

void SiftEditView::reloadSelState() {
    int64_t chosen = tagOfSortType(kit::AppContext::current().settings().integerForKey(Setting));
    for (const auto& button : m_btnArray) {
        button->setTitleColor(button->tag() == chosen ? chosenColor() : Color::white(), ControlState::Normal);
    }
}

void SiftEditView::show() {
    m_isShow = true;
    std::weak_ptr<SiftEditView> weak = weakSelf<SiftEditView>();
    View::animate(FadeDuration, [weak] {
        if (auto self = weak.lock()) {
            self->setAlpha(1);
        }
    });
}

void SiftEditView::hide() {
    // Cleared before the fade starts, because the completion reads it to tell a finished hide from
    // one overtaken by show.
    m_isShow = false;
    std::weak_ptr<SiftEditView> weak = weakSelf<SiftEditView>();
    View::animate(
        FadeDuration,
        [weak] {
            if (auto self = weak.lock()) {
                self->setAlpha(0);
            }
        },
        [weak](bool) {
            // Shown again while it faded: it stays.
            if (auto self = weak.lock(); self && !self->m_isShow) {
                self->removeFromSuperview();
            }
        });
}

void SiftEditView::touchesBegan(const Touches&) {
    hide();
}
