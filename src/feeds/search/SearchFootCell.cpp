/*
 * Builds a history row once and then switches it between a recent search and the clear row,
 * depending on whether it is given an entry. The row does not change the history itself: its
 * remove button passes the cell to the owner's block, which can read the entry from `fpModel()`.
 */
#include "SearchFootCell.h"

#include "store/FootprintsModel.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

// The building waits until the shared pointer exists, because `build` takes a weak pointer to the
// cell. A cell made by the constructor alone has no remove button, and `setFpModel` would then
// follow a null pointer.
std::shared_ptr<SearchFootCell> SearchFootCell::make() {
    auto cell = std::make_shared<SearchFootCell>();
    cell->build();
    return cell;
}

SearchFootCell::SearchFootCell() : TableViewCell(TableViewCellStyle::Default, Identifier) {}

void SearchFootCell::build() {
    // The button and the line are placed from the screen's width at this moment; the code here
    // does not move them later.
    double width = Screen::current().bounds().width();
    setBackgroundColor(Color::white());
    contentView()->setBackgroundColor(Color::white());
    textLabel()->setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::Gray);

    m_rmBtn = Button::make(ButtonType::Custom, {width - 60, 0, 60, RowHeight});
    ImagePtr remove = bundlePicture("search_rm_btn.png");
    m_rmBtn->setImage(remove, ControlState::Normal);
    m_rmBtn->setImage(remove, ControlState::Highlighted);
    // The insets leave 34 of the 60 points for the picture and push it towards the right edge,
    // while the whole 60 stay tappable.
    m_rmBtn->setImageEdgeInsets({0, 25, 0, 1});
    std::weak_ptr<SearchFootCell> weak = weakSelf<SearchFootCell>();
    // The cell owns the button and the button owns this handler, so a strong pointer here would
    // keep the cell alive for good.
    m_rmBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto cell = weak.lock()) {
            cell->rmHistory();
        }
    });
    contentView()->addSubview(m_rmBtn);

    auto line = std::make_shared<View>(Rect{0, RowHeight - 0.5, width, 0.5});
    line->setBackgroundColor(Color::fromRGB(216, 216, 216));
    contentView()->addSubview(line);
}

// Cells are reused, so both branches set the same text, colour, picture and button state; a
// property set in one branch alone would linger from the row shown before.
void SearchFootCell::setFpModel(std::shared_ptr<FootprintsModel> entry) {
    m_fpModel = std::move(entry);
    if (m_fpModel) {
        textLabel()->setText(m_fpModel->fpName);
        textLabel()->setTextColor(Color::fromRGB(69, 69, 69));
        imageView()->setImage(bundlePicture("search_history_icon.png"));
        m_rmBtn->setHidden(false);
    } else {
        textLabel()->setText(ClearTitle);
        textLabel()->setTextColor(Color::fromRGB(166, 166, 166));
        imageView()->setImage(bundlePicture("search_clear_all.png"));
        m_rmBtn->setHidden(true);
    }
    setNeedsLayout();
}

void SearchFootCell::rmHistory() {
    if (m_removeFootprints) {
        m_removeFootprints(*this);
    }
}
