#include "SiftHeadView.h"

#include "SiftFootView.h"
#include "SiftParts.h"
#include "SubBox.h"

#include "feeds/search/SearchBarParts.h"

#include "net/state/MMUserInfoManager.h"
#include "store/FootprintsModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/ui/Button.h"

#include <algorithm>

using namespace kit::ui;

namespace {

constexpr double FootprintBarTop = 45;
constexpr double GridTop = 99.5;
constexpr double TileFlowSeconds = 0.3;

std::shared_ptr<Button> pictureActionButton(const Rect& frame, const std::string& picture,
                                            std::function<void()> action) {
    auto button = Button::make(ButtonType::Custom, frame);
    button->setImage(bundlePicture(picture));
    if (action) {
        button->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    }
    return button;
}

} // namespace

std::shared_ptr<SiftHeadView> SiftHeadView::initWithFrame(const Rect& frame) {
    auto header = std::make_shared<SiftHeadView>(frame);
    header->build();
    return header;
}

void SiftHeadView::build() {
    double w = bounds().width();
    setBackgroundColor(Color::fromRGB(242, 242, 242));
    setClipsToBounds(true);
    buildSearchField();
    addSubview(sift_parts::line({0, 44.5, w, 0.5}));
    buildFootprintBar();
    addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 89, w, 0.5}));
    m_contentView = std::make_shared<View>(Rect{0, GridTop, w, 10});
    m_contentView->setBackgroundColor(Color::clear());
    addSubview(m_contentView);
    setFootView(SiftFootView::initWithFrame({0, 0, w, 20}));
}

void SiftHeadView::buildSearchField() {
    m_textField = std::make_shared<TextField>(Rect{10, 7, bounds().width() - 20, 30});
    m_textField->setDelegate(weakSelf<SiftHeadView>());
    m_textField->setBackgroundColor(Color::white());
    m_textField->setCornerRadius(6);
    m_textField->setClipsToBounds(true);
    m_textField->setBorderWidth(0.5);
    m_textField->setBorderColor(Color::fromRGB(204, 204, 204));
    m_textField->setPlaceholder(Placeholder);
    m_textField->setReturnKeyType(ReturnKeyType::Search);
    m_textField->setEnablesReturnKeyAutomatically(true);
    m_textField->setClearButtonMode(TextFieldViewMode::WhileEditing);
    auto left = std::make_shared<View>(Rect{0, 0, 30, 30});
    left->setBackgroundColor(Color::clear());
    std::weak_ptr<SiftHeadView> weak = weakSelf<SiftHeadView>();
    left->addSubview(pictureActionButton({10, 0, 15, 30}, "search_icon.png", [weak] {
        if (auto header = weak.lock()) {
            header->searchAction();
        }
    }));
    m_textField->setLeftView(left);
    m_textField->setLeftViewMode(TextFieldViewMode::Always);
    addSubview(m_textField);
}

void SiftHeadView::buildFootprintBar() {
    double w = bounds().width();
    auto bar = std::make_shared<View>(Rect{0, FootprintBarTop, w, 44});
    bar->setBackgroundColor(Color::fromRGB(242, 242, 242));
    auto title = pictureActionButton({10, 0, 60, 44}, "sift_head_foot.png", {});
    title->setTitle("  足迹");
    title->setTitleColor(Color::fromRGB(85, 85, 85));
    title->titleLabel()->setFont(Font::system(15));
    bar->addSubview(title);
    auto limit = UILabel_Utils::defLabelWithFrame({75, 0, 60, 44}, Font::system(13));
    limit->setTextColor(Color::fromRGB(178, 178, 178));
    limit->setText("最多20个");
    bar->addSubview(limit);
    std::weak_ptr<SiftHeadView> weak = weakSelf<SiftHeadView>();
    m_btnDelete = pictureActionButton({w - 120, 0, 60, 44}, "sift_head_delete.png", [weak] {
        if (auto header = weak.lock()) {
            header->deleteSomeFootMark();
        }
    });
    bar->addSubview(m_btnDelete);
    m_btnSet = pictureActionButton({w - 60, 0, 50, 44}, "sift_head_set.png", [weak] {
        if (auto header = weak.lock()) {
            header->setSubFootMark();
        }
    });
    bar->addSubview(m_btnSet);
    addSubview(bar);
}

void SiftHeadView::setFootView(std::shared_ptr<SiftFootView> footView) {
    if (m_footView) {
        m_footView->removeFromSuperview();
    }
    m_footView = std::move(footView);
    if (m_footView) {
        addSubview(m_footView);
    }
}

void SiftHeadView::initDataArray() {
    for (const auto& box : m_suboxArray) {
        box->removeFromSuperview();
    }
    m_suboxArray.clear();
    std::weak_ptr<SiftHeadView> weak = weakSelf<SiftHeadView>();
    for (const auto& footprint : UserBrowseCache::shareUserBrowseCache()->footMarkArray()) {
        auto box = std::make_shared<SubBox>();
        box->setRearrangeBlock([weak](int64_t oldIndex, int64_t newIndex, bool reload) {
            if (auto header = weak.lock()) {
                header->rearrangeSuboxWithOldIndex(oldIndex, newIndex, reload);
            }
        });
        box->setFpModel(footprint);
        box->setBackgroundColor(Color::clear());
        box->setBoxState(m_boxState);
        m_suboxArray.push_back(box);
        m_contentView->addSubview(box);
    }
    double w = bounds().width();
    Rect content = m_contentView->frame();
    double footTop = SearchHeight;
    if (m_suboxArray.empty()) {
        m_contentView->setFrame({content.x(), content.y(), content.width(), 0});
    } else {
        flowTiles({1, 0.5}, 0.5, 1);
        m_contentView->setFrame(
            {content.x(), content.y(), content.width(), m_suboxArray.back()->frame().maxY() + 0.5 + 10});
        footTop = m_contentView->frame().maxY();
    }
    Rect foot = m_footView->frame();
    m_footView->setFrame({0, footTop, foot.width(), foot.height()});
    setFrame({0, 0, w, m_footView->frame().maxY()});
}

void SiftHeadView::flowTiles(Point origin, double gap, double wrapX) {
    double width = bounds().width();
    Rect previous;
    bool first = true;
    for (const auto& box : m_suboxArray) {
        Size size = box->bounds().size;
        Point at = origin;
        if (!first) {
            at = {previous.maxX() + gap, previous.y()};
            if (at.x + size.width > width) {
                at = {wrapX, previous.maxY() + gap};
            }
        }
        box->setFrame({at.x, at.y, size.width, size.height});
        previous = box->frame();
        first = false;
    }
}

void SiftHeadView::rearrangeSuboxWithOldIndex(int64_t oldIndex, int64_t newIndex, bool /*reload*/) {
    if (oldIndex < 0 || oldIndex >= int64_t(m_suboxArray.size())) {
        return;
    }
    auto box = m_suboxArray[size_t(oldIndex)];
    m_suboxArray.erase(m_suboxArray.begin() + oldIndex);
    if (newIndex == 0) {
        m_suboxArray.insert(m_suboxArray.begin(), box);
    } else {
        m_suboxArray.push_back(box);
    }
    std::weak_ptr<SiftHeadView> weak = weakSelf<SiftHeadView>();
    View::animate(TileFlowSeconds, [weak] {
        auto header = weak.lock();
        if (!header || header->m_suboxArray.empty()) {
            return;
        }
        header->flowTiles({1, 1.5}, 1, 0);
        Rect content = header->m_contentView->frame();
        header->m_contentView->setFrame(
            {content.x(), content.y(), content.width(), header->m_suboxArray.back()->frame().maxY() + 1});
        Rect frame = header->frame();
        header->setFrame({frame.x(), frame.y(), frame.width(), header->m_contentView->frame().maxY() + 1});
    });
}

void SiftHeadView::setAllStates(int64_t state) {
    m_boxState = state;
    for (const auto& box : m_suboxArray) {
        box->setBoxState(state);
    }
}

void SiftHeadView::showEditButtons(bool shown) {
    m_btnDelete->setHidden(!shown);
    m_btnSet->setHidden(!shown);
}

void SiftHeadView::tell(int64_t command) {
    if (m_siftHeadBlock) {
        m_siftHeadBlock(command);
    }
}

void SiftHeadView::deleteSomeFootMark() {
    endSearch();
    if (m_suboxArray.empty() || m_boxState != SubBox::StateNormal) {
        return;
    }
    setAllStates(SubBox::StateDelete);
    tell(CommandDeleteMode);
    showEditButtons(false);
}

void SiftHeadView::setSubFootMark() {
    endSearch();
    if (m_suboxArray.empty()) {
        return;
    }
    if (MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, "")) {
        return;
    }
    if (m_boxState != SubBox::StateNormal) {
        return;
    }
    setAllStates(SubBox::StatePin);
    tell(CommandPinMode);
    showEditButtons(false);
    m_footView->setHidden(true);
}

void SiftHeadView::endEdit(bool confirm) {
    if (confirm && m_boxState == SubBox::StateDelete) {
        m_boxState = SubBox::StateNormal;
        FootprintsModel::List deleted;
        auto& footprints = UserBrowseCache::shareUserBrowseCache()->footMarkArray();
        std::vector<std::shared_ptr<SubBox>> kept;
        for (const auto& box : m_suboxArray) {
            if (box->isChecked()) {
                std::erase(footprints, box->fpModel());
                deleted.push_back(box->fpModel());
            } else {
                box->setBoxState(SubBox::StateNormal);
                kept.push_back(box);
            }
        }
        m_suboxArray = std::move(kept);
        initDataArray();
        UserBrowseCache::shareUserBrowseCache()->saveTmpCacheArray(deleted);
    } else {
        setAllStates(SubBox::StateNormal);
    }
    showEditButtons(true);
    m_footView->setHidden(false);
}

void SiftHeadView::startSearch() {
    m_textField->becomeFirstResponder();
}

void SiftHeadView::endSearch() {
    if (m_textField->isFirstResponder()) {
        m_textField->resignFirstResponder();
    }
}

bool SiftHeadView::textFieldShouldBeginEditing(TextField& /*field*/) {
    if (m_boxState == SubBox::StateNormal) {
        return true;
    }
    tell(CommandCancel);
    return false;
}

bool SiftHeadView::textFieldShouldReturn(TextField& /*field*/) {
    searchAction();
    return true;
}

bool SiftHeadView::shouldChangeCharacters(TextField& field, TextRange /*range*/, const std::string& /*replacement*/) {
    if (field.textInputModePrimaryLanguage() == "emoji") {
        Utils::showCusRe(search_bar::EmojiToast);
        return false;
    }
    return true;
}

void SiftHeadView::searchAction() {
    std::optional<std::string> text = search_bar::takeSearchText(*m_textField);
    if (!text) {
        return;
    }
    auto footprint = FootprintsModel::initFootprintsModel();
    footprint->fpID = -1;
    footprint->fpName = *text;
    footprint->fpCat = FootprintsModel::KindSearchText;
    footprint->fPinup = false;
    sift_parts::openGoodsList(footprint);
}

void SiftHeadView::touchesBegan(const Touches& touches) {
    endSearch();
    View::touchesBegan(touches);
}
