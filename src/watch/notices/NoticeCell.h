#pragma once
// The one row of the open advance-notice slot: a white box under the slot's header with one line
// per shop selling in the slot, its bottom corners rounded. A picked shop opens the shop's goods.

#include "NoticeCellViewDelegate.h"

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <vector>

class NoticeModel;
class NoticeCellView;

class NoticeCell : public kit::ui::TableViewCell, public NoticeCellViewDelegate {
public:
    static constexpr const char* Identifier = "NoticeCell";

    static std::shared_ptr<NoticeCell> initWithStyle(kit::ui::TableViewCellStyle style, const std::string& identifier);
    NoticeCell(kit::ui::TableViewCellStyle style, const std::string& identifier);

    // Shows the shops of the open slot.
    void setNoticeModel(const std::shared_ptr<NoticeModel>& notice);
    const std::shared_ptr<NoticeModel>& noticeModel() const { return m_noticeModel; }
    // A shop line was picked: the shop takes its slot's status and its goods list opens.
    void didSelectNotice(const std::shared_ptr<NoticeModel>& subNotice) override;

    std::vector<std::shared_ptr<NoticeCellView>> shopLines() const;

private:
    void build();

    std::shared_ptr<NoticeModel> m_noticeModel;
    std::shared_ptr<kit::ui::View> m_myContentView;
    std::shared_ptr<kit::ui::View> m_bottmoView;
};
