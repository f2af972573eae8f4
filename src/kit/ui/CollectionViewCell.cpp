/*
 * Creates the content view at the cell's full size; didMoveToSuperview later makes it a subview of
 * the cell.
 */
#include "kit/ui/CollectionViewCell.h"

namespace kit::ui {

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : CollectionReusableView(frame), m_contentView(std::make_shared<View>(Rect{0, 0, frame.width(), frame.height()})) {
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

} // namespace kit::ui
