#pragma once
// A screen that shows one home goods list for the home tests, the home page's side of the list
// (its scroll reports and filter pop-up answer), and a channel tag.

#include "home/FirstListDelegate.h"
#include "home/FirstListView.h"

#include "store/TagModel.h"

#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace home_testing {

struct Report {
    bool towardsEnd;
    bool withScrollView;
    bool scrolled;
};

// The home page as a list sees it.
class ListOwner : public FirstListDelegate {
public:
    void hideBottomView(bool towardsEnd, kit::ui::ScrollView* scrollView, bool scrolled) override {
        reports.push_back({towardsEnd, scrollView != nullptr, scrolled});
    }
    bool siftViewHide() override {
        bool wasHidden = !siftOpen;
        siftOpen = false;
        return wasHidden;
    }

    std::vector<Report> reports;
    // A filter pop-up is open: the next siftViewHide closes it and answers false.
    bool siftOpen = false;
};

class ListScreen : public kit::ui::ViewController {
public:
    using MakeList = std::function<std::shared_ptr<FirstListView>(const kit::ui::Rect&)>;
    // Below the bar from the start, so that the list is made at the size it shows at, as the home
    // page makes its lists at its pager's.
    explicit ListScreen(MakeList make) : m_make(std::move(make)) { setEdgesForExtendedLayout(kit::ui::RectEdge::None); }

    void viewDidLoad() override {
        list = m_make(view()->bounds());
        list->setEntrance("首页");
        list->setDelegate(owner);
        list->setIndex(1);
        view()->addSubview(list);
    }

    std::shared_ptr<ListOwner> owner = std::make_shared<ListOwner>();
    std::shared_ptr<FirstListView> list;

private:
    MakeList m_make;
};

inline std::shared_ptr<TagModel> channel(int64_t id, const std::string& name, const std::string& desc = {}) {
    auto tag = TagModel::initTag();
    tag->tag_id = id;
    tag->tagName = name;
    tag->tagDesc = desc;
    return tag;
}

} // namespace home_testing
