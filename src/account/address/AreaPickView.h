#pragma once
// The three-wheel chooser of province, city and district that the address forms use in place of
// the keyboard for their area field. Its wheels come from the package's "RegionCacheProperty"
// property list ("provinces", then one list of entries under each province's and city's code);
// "确定" on its bar hands back the chosen names run together, "取消" hands back nothing.

#include "AreaPickViewDelegate.h"
#include "City.h"
#include "Province.h"

#include "kit/base/Value.h"
#include "kit/ui/Picker.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Label;
}

class AreaPickView : public kit::ui::View, public kit::ui::PickerViewDataSource, public kit::ui::PickerViewDelegate {
public:
    static constexpr const char* ResourceName = "RegionCacheProperty.plist";

    // Reads the resource, builds the bar and the wheels (first province, its first city and that
    // city's first district chosen).
    static std::shared_ptr<AreaPickView> initWithFrame(const kit::ui::Rect& frame);
    // The same from a dictionary of that layout.
    static std::shared_ptr<AreaPickView> initWithFrame(const kit::ui::Rect& frame, kit::Value regions);
    explicit AreaPickView(const kit::ui::Rect& frame);
    ~AreaPickView() override;

    const std::shared_ptr<kit::ui::PickerView>& pickView() const { return m_pickView; }
    // The bar with "取消" and "确定" that the owner makes its field's input accessory view.
    const std::shared_ptr<kit::ui::View>& inputAccView() const { return m_inputAccView; }
    void setDelegate(std::weak_ptr<AreaPickViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void cancelEditAction();
    void confirmEditAction();
    // Province, city and district names of the current choice, run together.
    std::string areaText() const;

    int numberOfComponents(kit::ui::PickerView& picker) override;
    int numberOfRows(kit::ui::PickerView& picker, int component) override;
    double widthForComponent(kit::ui::PickerView& picker, int component) override;
    double rowHeightForComponent(kit::ui::PickerView& picker, int component) override;
    std::string titleForRow(kit::ui::PickerView& picker, int row, int component) override;
    std::shared_ptr<kit::ui::View> viewForRow(kit::ui::PickerView& picker, int row, int component,
                                              std::shared_ptr<kit::ui::View> reusing) override;
    void didSelectRow(kit::ui::PickerView& picker, int row, int component) override;

private:
    void initData();
    void buildInputAccView();
    void buildPickView();
    // The entries stored under `code` (none when the code has no list).
    std::vector<City> divisionsOf(const std::string& code) const;
    // Lists the cities of the chosen province and the districts of its first city.
    void selectProvince(size_t row);
    void selectCity(size_t row);
    void passResult(const std::optional<std::string>& result);
    static std::shared_ptr<kit::ui::Label> pickLabel(const kit::ui::Rect& frame, const std::string& text);

    kit::Value m_rootDict;
    std::vector<Province> m_arrProvince;
    std::vector<City> m_arrCity;
    std::vector<City> m_arrDistrict;
    std::optional<Province> m_selectedProvince;
    std::optional<City> m_selectedCity;
    std::optional<City> m_selectedDist;
    std::shared_ptr<kit::ui::PickerView> m_pickView;
    std::shared_ptr<kit::ui::View> m_inputAccView;
    std::weak_ptr<AreaPickViewDelegate> m_delegate;
};
