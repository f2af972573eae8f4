/*
 * Keeps three dependent lists and the current choice in each, and shows them as the wheels of a
 * picker. Choosing a province looks up its cities by code and chooses the first, which in turn
 * looks up that city's districts and chooses the first. The wheels read only these lists, so they
 * must be reloaded after a list is replaced. The two bar buttons end in passResult, which gives
 * the delegate either the joined names or nullopt.
 */
#include "AreaPickView.h"

#include "UIImageView_SeperateLine.h"

#include "kit/base/AppContext.h"
#include "kit/base/PropertyList.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

constexpr double AccessoryBarHeight = 40;
constexpr double PickerRowHeight = 40;

City cityOf(const kit::Value& entry) {
    return {kit::readText(entry, "divisionCode"), kit::readText(entry, "divisionName"), kit::readInteger(entry, "post"),
            kit::readFlag(entry, "isLeaf")};
}

kit::Value packageRegions() {
    std::optional<kit::Value> regions =
        kit::readPropertyList(kit::AppContext::current().folders().resource(AreaPickView::ResourceName));
    // A resource that cannot be read or is no dictionary becomes an empty object, which leaves all
    // three wheels empty.
    return regions && regions->is_object() ? std::move(*regions) : kit::Value::object();
}

} // namespace

AreaPickView::AreaPickView(const Rect& frame) : View(frame) {}

AreaPickView::~AreaPickView() = default;

std::shared_ptr<AreaPickView> AreaPickView::initWithFrame(const Rect& frame) {
    return initWithFrame(frame, packageRegions());
}

// The view is made first because the two build steps need weak and shared pointers to it, which a
// constructor could not give. initData comes before buildPickView, which loads the wheels from the
// lists.
std::shared_ptr<AreaPickView> AreaPickView::initWithFrame(const Rect& frame, kit::Value regions) {
    auto view = std::make_shared<AreaPickView>(frame);
    view->m_rootDict = std::move(regions);
    view->initData();
    view->buildInputAccView();
    view->buildPickView();
    return view;
}

void AreaPickView::initData() {
    const kit::Value* provinces = kit::member(m_rootDict, "provinces");
    if (provinces && provinces->is_array()) {
        for (const kit::Value& entry : *provinces) {
            m_arrProvince.push_back({kit::readText(entry, "divisionCode"), kit::readText(entry, "divisionName")});
        }
    }
    if (!m_arrProvince.empty()) {
        // Fills the city and district lists too, so "确定" pressed before any wheel is turned
        // already answers with a full first choice.
        selectProvince(0);
    }
}

std::vector<City> AreaPickView::divisionsOf(const std::string& code) const {
    std::vector<City> divisions;
    // Province codes and city codes are keys at the same top level of the dictionary, beside
    // "provinces", so one lookup serves both steps.
    const kit::Value* list = kit::member(m_rootDict, code);
    if (list && list->is_array()) {
        for (const kit::Value& entry : *list) {
            divisions.push_back(cityOf(entry));
        }
    }
    return divisions;
}

// `row` must be within the list, as at() throws otherwise; the callers check it first.
void AreaPickView::selectProvince(size_t row) {
    m_selectedProvince = m_arrProvince.at(row);
    m_arrCity = divisionsOf(m_selectedProvince->provinceCode);
    // City and district are cleared before the new city is chosen. For a province without cities
    // selectCity does not run, and the old district would otherwise stay in the answer.
    m_selectedCity.reset();
    m_arrDistrict.clear();
    m_selectedDist.reset();
    if (!m_arrCity.empty()) {
        selectCity(0);
    }
}

void AreaPickView::selectCity(size_t row) {
    // The choice is a copy, not a reference into the list, so it stays valid when the list is
    // replaced.
    m_selectedCity = m_arrCity.at(row);
    m_arrDistrict = divisionsOf(m_selectedCity->divisionCode);
    m_selectedDist.reset();
    if (!m_arrDistrict.empty()) {
        m_selectedDist = m_arrDistrict.front();
    }
}

// The bar is only stored, not added to this view; the owner fetches it with inputAccView. At a
// width of 320 "取消" covers 0 to 80 and "确定" 240 to 320.
void AreaPickView::buildInputAccView() {
    double width = bounds().size.width;
    m_inputAccView = std::make_shared<kit::ui::View>(Rect{0, 0, width, AccessoryBarHeight});
    m_inputAccView->setBackgroundColor(Color::fromRGB(249, 249, 249));
    m_inputAccView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    // The picker owns the bar and the bar its buttons, so a strong pointer in their actions would
    // close a cycle and the picker would never be freed.
    std::weak_ptr<AreaPickView> weak = weakSelf<AreaPickView>();
    auto addButton = [&](const char* title, double x, void (AreaPickView::*action)()) {
        auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {x, 0, 80, AccessoryBarHeight});
        button->setTitle(title);
        button->setTitleColor(kit::ui::Button::systemTint());
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, action](kit::ui::Control&) {
            if (auto picker = weak.lock()) {
                ((*picker).*action)();
            }
        });
        m_inputAccView->addSubview(button);
    };
    addButton("取消", 0, &AreaPickView::cancelEditAction);
    addButton("确定", width - 80, &AreaPickView::confirmEditAction);
}

void AreaPickView::buildPickView() {
    Rect area = bounds();
    m_pickView = std::make_shared<kit::ui::PickerView>(Rect{0, 0, area.size.width, area.size.height + 20});
    m_pickView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_pickView->setDataSource(std::static_pointer_cast<kit::ui::PickerViewDataSource>(sharedSelf<AreaPickView>()));
    m_pickView->setDelegate(std::static_pointer_cast<kit::ui::PickerViewDelegate>(sharedSelf<AreaPickView>()));
    m_pickView->setShowsSelectionIndicator(true);
    // Needs the data source and delegate set above, from which the row counts and labels come.
    m_pickView->reloadAllComponents();
    m_pickView->selectRow(0, 0, true);
    addSubview(m_pickView);
}

void AreaPickView::cancelEditAction() {
    passResult(std::nullopt);
}

void AreaPickView::confirmEditAction() {
    passResult(areaText());
}

// A level without a choice adds nothing: "广东省", "深圳市" and "南山区" give "广东省深圳市南山区", and without a
// district "广东省深圳市". With no data at all "确定" sends an empty string, which differs from the
// nullopt of "取消".
std::string AreaPickView::areaText() const {
    std::string text;
    if (m_selectedProvince) {
        text += m_selectedProvince->provinceName;
    }
    if (m_selectedCity) {
        text += m_selectedCity->divisionName;
    }
    if (m_selectedDist) {
        text += m_selectedDist->divisionName;
    }
    return text;
}

void AreaPickView::passResult(const std::optional<std::string>& result) {
    if (auto delegate = m_delegate.lock()) {
        delegate->newAreaResult(result);
    }
}

int AreaPickView::numberOfComponents(kit::ui::PickerView&) {
    return 3;
}

int AreaPickView::numberOfRows(kit::ui::PickerView&, int component) {
    switch (component) {
    case 0:
        return int(m_arrProvince.size());
    case 1:
        return int(m_arrCity.size());
    default:
        return int(m_arrDistrict.size());
    }
}

double AreaPickView::widthForComponent(kit::ui::PickerView&, int component) {
    return component == 0 ? 80 : component == 1 ? 100 : 115;
}

double AreaPickView::rowHeightForComponent(kit::ui::PickerView&, int) {
    return PickerRowHeight;
}

std::string AreaPickView::titleForRow(kit::ui::PickerView&, int row, int component) {
    // A negative row turns into a huge number here, so the one upper bound check covers it as well
    // and yields an empty title.
    size_t at = size_t(row);
    if (component == 0) {
        return at < m_arrProvince.size() ? m_arrProvince[at].provinceName : "";
    }
    const std::vector<City>& list = component == 1 ? m_arrCity : m_arrDistrict;
    return at < list.size() ? list[at].divisionName : "";
}

std::shared_ptr<kit::ui::View> AreaPickView::viewForRow(kit::ui::PickerView& picker, int row, int component,
                                                        std::shared_ptr<kit::ui::View>) {
    // At a width of 320 the base is (320 - 20) / 3 = 100, giving labels of 90, 100 and 110,
    // together 300. A new label is made on each call; the view offered for reuse is ignored.
    double width = (bounds().size.width - 20) / 3 + (component == 0 ? -10 : component == 2 ? 10 : 0);
    return pickLabel({0, 0, width, PickerRowHeight}, titleForRow(picker, row, component));
}

std::shared_ptr<kit::ui::Label> AreaPickView::pickLabel(const Rect& frame, const std::string& text) {
    auto label = std::make_shared<kit::ui::Label>(frame);
    label->setText(text);
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setFont(kit::ui::Font::system(16));
    label->setBackgroundColor(Color::clear());
    return label;
}

// Turning a wheel starts the wheels to its right again at their first row.
void AreaPickView::didSelectRow(kit::ui::PickerView& picker, int row, int component) {
    size_t at = size_t(row);
    if (component == 0 && at < m_arrProvince.size()) {
        selectProvince(at);
        // The reloads come before the row selections, so that row 0 is picked in the new lists.
        // Both wheels are reloaded since selectProvince replaced both lists.
        picker.reloadComponent(1);
        picker.reloadComponent(2);
        picker.selectRow(0, 1, true);
        picker.selectRow(0, 2, true);
    } else if (component == 1 && at < m_arrCity.size()) {
        selectCity(at);
        picker.reloadComponent(2);
        picker.selectRow(0, 2, true);
    } else if (component == 2 && at < m_arrDistrict.size()) {
        // No wheel depends on the district, so only the choice changes. A row outside the list
        // changes nothing, for any wheel.
        m_selectedDist = m_arrDistrict[at];
    }
}
