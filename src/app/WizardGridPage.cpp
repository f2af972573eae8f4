/*
 * Shared frame of a wizard page: a title, a grid of choices, back and next buttons and a page
 * label, stacked downwards. Subclasses supply the cells and own the selection, while this class
 * routes taps to toggle and the next button to runNextBlock.
 */
#include "WizardGridPage.h"

#include "WizardStyle.h"

#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using kit::ui::Rect;

WizardGridPage::WizardGridPage(const Rect& frame) : View(frame) {}

WizardGridPage::~WizardGridPage() = default;

// Only stores the list; the grid is not reloaded here.
void WizardGridPage::setDataSource(std::vector<kit::Value> dataSource) {
    m_dataSource = std::move(dataSource);
}

void WizardGridPage::buildPage(const Look& look) {
    setBackgroundColor(kit::ui::Color::clear());
    double appW = kit::ui::Screen::current().applicationFrame().size.width;
    auto title = wizard::title(look.titleFrame, look.title, look.centredTitle);
    addSubview(title);

    auto layout = std::make_shared<kit::ui::CollectionViewFlowLayout>();
    layout->itemSize = look.itemSize;
    layout->sectionInset = {0.1, 0.1, 0.1, 0.1};
    // Each part hangs off the one above: a title ending at 45 puts the grid at 76 to 356 and the
    // buttons at 382.
    m_grid = std::make_shared<kit::ui::CollectionView>(Rect{40, title->frame().maxY() + 31, appW - 80, 280}, layout);
    m_grid->setBackgroundColor(kit::ui::Color::clear());
    m_grid->setShowsVerticalScrollIndicator(false);
    m_grid->setShowsHorizontalScrollIndicator(false);
    auto self = std::static_pointer_cast<WizardGridPage>(shared_from_this());
    m_grid->setDataSource(std::weak_ptr<kit::ui::CollectionViewDataSource>(self));
    m_grid->setDelegate(std::weak_ptr<kit::ui::CollectionViewDelegate>(self));
    addSubview(m_grid);

    double buttonsTop = m_grid->frame().maxY() + 26;
    auto back = wizard::backButton({40, buttonsTop, 71, 37.5});
    addSubview(back);
    // The page holds the button and the button its block, so a strong capture would keep the page
    // alive for good.
    std::weak_ptr<WizardGridPage> weak = self;
    auto next = wizard::nextButton({back->frame().maxX() + 9, buttonsTop, 156, 37.5}, [weak] {
        if (auto page = weak.lock()) {
            page->next();
        }
    });
    addSubview(next);
    addSubview(wizard::pageLabel({0, next->frame().maxY() + 20, appW, 20}, look.pageText));
}

int WizardGridPage::numberOfItems(kit::ui::CollectionView&, int) {
    return static_cast<int>(m_dataSource.size());
}

void WizardGridPage::didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) {
    if (indexPath.item() >= static_cast<int>(m_dataSource.size())) {
        return;
    }
    // Toggle first: the reload asks for the cell again, which reads the new choice.
    toggle(indexPath.item());
    view.reloadItems({indexPath});
}

void WizardGridPage::next() {
    if (hasChoice()) {
        runNextBlock();
    } else {
        wizard::showChooseFirstAlert();
    }
}
