#pragma once
// A row of a table: a content view with the style's labels and image, an accessory, a selection
// look, and the separator line the table gives it. Cells are reused by identifier: the table
// calls prepareForReuse before handing one out again, and the data source configures it.

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    // Where subviews go (moves aside for the delete button).
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    // Made on first use, as the style lays them out.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessory accessoryType() const { return m_accessory; }
    void setAccessoryType(TableViewCellAccessory accessory);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // The line under the row, set by the table.
    const EdgeInsets& separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);
    void setSeparator(TableViewCellSeparatorStyle style, const Color& color);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }

    // Swipe-to-delete: the confirmation button shows on the right and the content moves aside.
    bool isShowingDeleteConfirmation() const { return m_deleteButton != nullptr; }
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();
    const std::shared_ptr<View>& deleteConfirmationButton() const { return m_deleteButton; }

    // Called before the table hands the cell out again: selection and highlight end here; the
    // data source sets the content.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    std::string displayedText() const override;

protected:
    void didMoveToSuperview() override;
    // Until the cell is owned and shown the content view is not yet its subview; it follows the
    // cell's size all the same, so a cell the table sizes before it is filled is filled at that size.
    void boundsSizeChanged(Size old) override;

private:
    void updateSelectionLook();
    // The content view joins the cell once the cell is owned (its back link needs that).
    void attachContentView();

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<View> m_deleteButton;
    TableViewCellAccessory m_accessory = TableViewCellAccessory::None;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::None;
    Color m_separatorColor = Color::fromRGB(200, 199, 204);
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace kit::ui
