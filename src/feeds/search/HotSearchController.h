#pragma once
// The screen with every hot search: a search field in the navigation bar and the full search
// block below it (recent searches and all tiles). The short block of the home recommend list opens
// it with its "more" link. A search typed here is recorded and opens its results.

#include "MMViewController.h"
#include "store/FootprintsModel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <memory>

class HotSearchView;

class HotSearchController : public MMViewController, public kit::ui::TextFieldDelegate {
public:
    static constexpr const char* Placeholder = "输入商品名称/品牌...";

    // The hot searches to show, set before the screen loads.
    void setSearchArray(kit::Value items) { m_searchArray = std::move(items); }
    const kit::Value& searchArray() const { return m_searchArray; }

    void viewDidLoad() override;

    void searchAction();
    // Dismisses the keyboard.
    void resign();
    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    void touchesBegan(const kit::ui::Touches& touches) override;
    // The block's tap dismisses the keyboard and lets the tile or button under it act too.
    bool gestureRecognizerShouldRecognizeSimultaneously(kit::ui::GestureRecognizer& recognizer,
                                                        kit::ui::GestureRecognizer& other) override;

    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<HotSearchView>& searchView() const { return m_searchView; }
    const FootprintsModel::List& recordsArray() const { return m_recordsArray; }

private:
    void buildSearchField();
    void buildSearchView();
    void reloadSearchView(const kit::Notification& notification);

    kit::Value m_searchArray = kit::Value::array();
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<HotSearchView> m_searchView;
    std::shared_ptr<kit::ui::GestureRecognizer> m_blockTap;
    FootprintsModel::List m_recordsArray;
    kit::ObserverToken m_recordsObserver;
};
