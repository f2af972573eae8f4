/*
 * Builds the contents of one table row: text, detail and image inside a content view, with
 * backgrounds beneath and an accessory or delete button at the right. Labels and the image view
 * are created on first request, so a cell holds only the parts asked for. Setters store state and
 * request layout or drawing; layoutSubviews then computes the frames, and draw paints the
 * separator and built-in accessory marks. The content view joins the cell late, once a shared_ptr
 * owns the cell, and its size is kept in step by hand until then.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/ui/Button.h"
#include "kit/ui/Canvas.h"

#include <algorithm>

namespace kit::ui {

namespace {
constexpr double DeleteButtonWidth = 82;
// Width kept free for a drawn mark. In a 320 wide cell the content ends at 287, clear of the
// checkmark starting at 291 and the chevron starting at 296.
constexpr double AccessoryWidth = 33;
} // namespace

// The content view is created here but not added: no shared_ptr owns the cell during construction,
// so attachContentView does it later. Both start at 320 by 44, so size changes can be passed on as
// differences.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier)),
      m_contentView(std::make_shared<View>(Rect{0, 0, 320, 44})) {
    setBackgroundColor(Color::white());
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

// Creates the label on the first call, so even reading it this way adds a view. Code that only
// wants to look should test m_textLabel, as displayedText does.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = std::make_shared<Label>();
        m_textLabel->setFont(Font::boldSystem(m_style == TableViewCellStyle::Default ? 18 : 17));
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (!m_detailTextLabel) {
        m_detailTextLabel = std::make_shared<Label>();
        bool subtitle = m_style == TableViewCellStyle::Subtitle;
        m_detailTextLabel->setFont(Font::system(subtitle ? 14 : 17));
        m_detailTextLabel->setTextColor(subtitle ? Color::black() : Color::fromRGB(142, 142, 147));
        if (m_style == TableViewCellStyle::Value1) {
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        // Index 0 keeps the image behind labels that were added earlier. Layout gives the view no
        // frame or space until it has an image.
        m_contentView->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessory accessory) {
    m_accessory = accessory;
    // Both requests are needed: layout changes the content width, and drawing paints or clears the
    // mark itself.
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (m_accessoryView) {
        m_accessoryView->removeFromSuperview();
    }
    m_accessoryView = std::move(view);
    if (m_accessoryView) {
        addSubview(m_accessoryView);
    }
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (m_backgroundView) {
        m_backgroundView->removeFromSuperview();
    }
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        // Goes to the very back, under the content view and under a selected background that is
        // already showing.
        insertSubview(m_backgroundView, 0);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->removeFromSuperview();
    }
    m_selectedBackgroundView = std::move(view);
    // Inserts the new view at once if the cell is selected or highlighted. After a null view, a
    // plain coloured one is made the next time the look is on.
    updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    m_selected = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    m_highlighted = highlighted;
    updateSelectionLook();
}

// Brings the views in line with the selected and highlighted flags; either one turns the look on.
// With selection style None the flags are still stored, but neither the background nor the labels
// change.
void TableViewCell::updateSelectionLook() {
    bool on = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    if (!m_selectedBackgroundView && on) {
        m_selectedBackgroundView = std::make_shared<View>();
        m_selectedBackgroundView->setBackgroundColor(m_selectionStyle == TableViewCellSelectionStyle::Blue
                                                         ? Color::fromRGB(0, 122, 255)
                                                         : Color::fromRGB(217, 217, 217));
    }
    if (m_selectedBackgroundView) {
        if (on && !m_selectedBackgroundView->superview()) {
            // Above the background view if there is one, otherwise at the back; in both cases
            // below the content.
            insertSubview(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
        } else if (!on) {
            m_selectedBackgroundView->removeFromSuperview();
        }
        m_selectedBackgroundView->setFrame({0, 0, bounds().width(), bounds().height()});
    }
    for (const auto& label : {m_textLabel, m_detailTextLabel}) {
        if (label) {
            label->setHighlighted(on);
        }
    }
    setNeedsDisplay();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    m_separatorInset = inset;
    setNeedsDisplay();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const Color& color) {
    m_separatorStyle = style;
    m_separatorColor = color;
    setNeedsDisplay();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete) {
    // Removes a button left from an earlier call, so the cell never holds two.
    hideDeleteConfirmation();
    auto button = Button::make(ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setBackgroundColor(Color::fromRGB(255, 59, 48));
    button->addTarget(ControlEvent::TouchUpInside, [onDelete = std::move(onDelete)](Control&) {
        if (onDelete) {
            onDelete();
        }
    });
    m_deleteButton = button;
    addSubview(button);
    setNeedsLayout();
    // Runs the layout now, so the button has its frame and the content has moved aside when this
    // returns.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (m_deleteButton) {
        m_deleteButton->removeFromSuperview();
        m_deleteButton = nullptr;
        setNeedsLayout();
        layoutIfNeeded();
    }
}

// Clears the delete button, selection and alpha only. Text, image, accessory and custom
// backgrounds stay from the previous row, so whoever fills the cell must set or clear them.
void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    m_selected = false;
    m_highlighted = false;
    updateSelectionLook();
    setAlpha(1);
}

// Adds the content view once the cell is owned by a shared_ptr; before that weak_from_this is
// expired and the call does nothing. Repeated calls are harmless, so both didMoveToSuperview and
// layoutSubviews make it.
void TableViewCell::attachContentView() {
    if (m_contentView->superview().get() == this || weak_from_this().expired()) {
        return;
    }
    std::size_t index = 0;
    for (const auto& below : {m_backgroundView, m_selectedBackgroundView}) {
        // Each background that is already in the cell adds one, so the content lands just above
        // them and below the accessory and delete button.
        index += below && below->superview().get() == this;
    }
    insertSubview(m_contentView, index);
}

void TableViewCell::boundsSizeChanged(Size old) {
    View::boundsSizeChanged(old);
    // A view outside the cell gets no autoresizing from it, so the change is applied here. Growing
    // from 320 by 44 to 375 by 60 adds 55 and 16 to the content, and shrinking stops at zero.
    if (m_contentView->superview().get() != this) {
        Rect content = m_contentView->frame();
        Size size = bounds().size;
        m_contentView->setFrame({content.origin,
                                 {std::max(0.0, content.width() + size.width - old.width),
                                  std::max(0.0, content.height() + size.height - old.height)}});
    }
}

void TableViewCell::didMoveToSuperview() {
    View::didMoveToSuperview();
    attachContentView();
}

void TableViewCell::layoutSubviews() {
    attachContentView();
    Rect b = bounds();
    double shift = m_deleteButton ? DeleteButtonWidth : 0;
    if (m_deleteButton) {
        m_deleteButton->setFrame({b.width() - DeleteButtonWidth, 0, DeleteButtonWidth, b.height()});
    }
    if (m_backgroundView) {
        m_backgroundView->setFrame({0, 0, b.width(), b.height()});
    }
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setFrame({0, 0, b.width(), b.height()});
    }
    double accessory = 0;
    if (m_accessoryView) {
        Rect f = m_accessoryView->frame();
        // The content gives up the view's width plus a 15 margin. A view 20 wide in a 320 wide
        // cell starts at 285, exactly where the content ends, and the delete shift moves both
        // equally.
        accessory = f.width() + 15;
        m_accessoryView->setFrame(
            {b.width() - shift - 15 - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()});
    } else if (m_accessory != TableViewCellAccessory::None) {
        accessory = AccessoryWidth;
    }
    // The content slides left under the delete button without getting narrower, so its labels keep
    // their widths.
    m_contentView->setFrame({-shift, 0, b.width() - accessory, b.height()});

    double x = 15;
    Rect content = m_contentView->bounds();
    if (m_imageView && m_imageView->image()) {
        Size s = m_imageView->image()->size();
        double h = std::min(s.height, content.height());
        // An image taller than the row is scaled down in proportion: 60 by 88 in a 44 high row
        // becomes 30 by 44, and the text then starts at 60. Smaller images keep their size, and
        // the height test avoids dividing by zero.
        m_imageView->setFrame({x, (content.height() - h) / 2, s.width * (s.height > 0 ? h / s.height : 1), h});
        x = m_imageView->frame().maxX() + 15;
    }
    double width = std::max(0.0, content.width() - x - 15);
    // An empty detail label does not count, so the title then takes the full width and height.
    bool hasDetail = m_detailTextLabel && !m_detailTextLabel->text().empty();
    if (m_textLabel) {
        if (m_style == TableViewCellStyle::Subtitle && hasDetail) {
            // The two lines meet at the middle: in a 44 high row the title covers 0 to 22 and the
            // detail 22 to 42.
            m_textLabel->setFrame({x, content.height() / 2 - 22, width, 22});
        } else if (m_style == TableViewCellStyle::Value1 && hasDetail) {
            m_textLabel->setFrame({x, 0, width / 2, content.height()});
        } else {
            m_textLabel->setFrame({x, 0, width, content.height()});
        }
    }
    if (m_detailTextLabel) {
        if (m_style == TableViewCellStyle::Subtitle) {
            m_detailTextLabel->setFrame({x, content.height() / 2, width, 20});
        } else {
            m_detailTextLabel->setFrame({x + width / 2, 0, width / 2, content.height()});
        }
    }
}

// Paints in the cell's own layer of drawing, beneath its subviews. A custom accessory view
// replaces the built-in marks, but the separator is drawn either way.
void TableViewCell::draw(Canvas& canvas, const Rect& /*rect*/) {
    Rect b = bounds();
    if (m_accessory == TableViewCellAccessory::DisclosureIndicator && !m_accessoryView) {
        // A thin chevron.
        double x = b.width() - 20, y = b.height() / 2;
        canvas.setStrokeColor(Color::fromRGB(199, 199, 204));
        canvas.setLineWidth(2);
        canvas.beginPath();
        canvas.moveTo({x - 4, y - 6});
        canvas.lineTo({x + 2, y});
        canvas.lineTo({x - 4, y + 6});
        canvas.strokePath();
    } else if (m_accessory == TableViewCellAccessory::Checkmark && !m_accessoryView) {
        double x = b.width() - 24, y = b.height() / 2;
        canvas.setStrokeColor(Color::fromRGB(0, 122, 255));
        canvas.setLineWidth(2);
        canvas.beginPath();
        canvas.moveTo({x - 5, y});
        canvas.lineTo({x, y + 5});
        canvas.lineTo({x + 8, y - 6});
        canvas.strokePath();
    }
    if (m_separatorStyle != TableViewCellSeparatorStyle::None) {
        canvas.setFillColor(m_separatorColor);
        // A half-unit line along the bottom edge. With insets of 15 left and 0 right, a 320 wide
        // cell gets a line from 15 to 320.
        canvas.fillRect(
            {m_separatorInset.left, b.height() - 0.5, b.width() - m_separatorInset.left - m_separatorInset.right, 0.5});
    }
}

// Reads the member directly, so asking for the text does not create a label; without one the
// result is empty.
std::string TableViewCell::displayedText() const {
    return m_textLabel ? m_textLabel->text() : std::string{};
}

} // namespace kit::ui
