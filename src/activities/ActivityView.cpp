/*
 * Lays out one activity as a column of key and value labels and fills them from a record. createUI
 * places each part from the bottom edge of the one above, so a height changed in one row moves
 * everything under it. setActivityModel later replaces texts and leaves the frames alone. The tip
 * is taken from the stored configuration while the view is built, and no record changes it.
 */
#include "ActivityView.h"

#include "ActivityConfigEntries.h"
#include "ActivityFormCheck.h"
#include "ActivityModel.h"
#include "ActivityStyle.h"
#include "BundlePicture.h"
#include "Utils.h"
#include "union/ActivityConfig.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using kit::ui::Rect;

namespace {

constexpr double RowLeft = 15;
constexpr const char* WeChatKey = "希望交友的的微信号";
constexpr const char* QQKey = "希望交友的的QQ号";

std::shared_ptr<kit::ui::View> hairline(double top, double width) {
    auto line = std::make_shared<kit::ui::View>(Rect{RowLeft, top, width, 0.5});
    line->setBackgroundColor(activity_style::frameGrey());
    return line;
}

} // namespace

// The constructor only draws the frame; createUI makes the labels that setActivityModel writes to,
// so a view has to come from here before it can take a record.
std::shared_ptr<ActivityView> ActivityView::initWithFrame(const Rect& frame) {
    auto made = std::make_shared<ActivityView>(frame);
    made->createUI();
    return made;
}

ActivityView::ActivityView(const Rect& frame) : View(frame) {
    activity_style::frameBox(*this);
}

void ActivityView::createUI() {
    double width = bounds().size.width;
    auto icon = std::make_shared<kit::ui::ImageView>(Rect{RowLeft, 13, 12, 16.5});
    icon->setImage(bundlePicture("activity_icon.png"));
    addSubview(icon);
    auto header = activity_style::label({icon->frame().maxX() + 7, 9, 150, 25}, "活动详情",
                                        kit::ui::Font::boldSystem(14), activity_style::orange());
    addSubview(header);
    auto topLine = hairline(header->frame().maxY() + 5, width - 30);
    addSubview(topLine);

    // The header ends at 34 and the line under it at 39.5, so this row starts at 49.5. A row takes
    // 25 for the key, 30 for the value and 15 of gap, 70 in all, which puts the seventh at 469.5
    // and the end of the tip at 605, inside Height.
    m_name = addRow(topLine->frame().maxY() + 10, "活动名称", "");
    // Widens the value from addRow's 200 to leave 10 free at the right edge. Its top and height
    // stay the same, so the rows below aren't affected.
    m_name.value->setFrame({RowLeft, m_name.value->frame().minY(), width - 25, 30});
    // The values given from here on are samples that stay visible until a record is set.
    m_time = addRow(m_name.value->frame().maxY() + 15, "活动时间", "07/15 12:00");
    m_code = addRow(m_time.value->frame().maxY() + 15, "你的露米码", "23");
    m_wx = addRow(m_code.value->frame().maxY() + 15, WeChatKey, "lumilumi");
    m_qun = addRow(m_wx.value->frame().maxY() + 15, "发红包的QQ群号码", "1234567890");
    m_money = addRow(m_qun.value->frame().maxY() + 15, "红包金额", "50 元");
    m_count = addRow(m_money.value->frame().maxY() + 15, "红包份数", "10 份");
    auto bottomLine = hairline(m_count.value->frame().maxY() + 5, width - 30);
    addSubview(bottomLine);

    m_tipKeyLabel = activity_style::label({RowLeft, bottomLine->frame().maxY() + 10, 200, 25},
                                          ActivityConfig::text(activity_config::TipEntry, "title"),
                                          kit::ui::Font::boldSystem(15), activity_style::darkText());
    addSubview(m_tipKeyLabel);
    m_tipValueLabel = activity_style::label({RowLeft, m_tipKeyLabel->frame().maxY(), width - 30, 40},
                                            ActivityConfig::text(activity_config::TipEntry, "desc"),
                                            kit::ui::Font::system(14), activity_style::darkText());
    // Zero lifts the line limit, so the tip can wrap within its 40 points of height.
    m_tipValueLabel->setNumberOfLines(0);
    addSubview(m_tipValueLabel);
}

ActivityView::Row ActivityView::addRow(double top, const char* key, const char* value) {
    Row row;
    row.key =
        activity_style::label({RowLeft, top, 200, 25}, key, kit::ui::Font::boldSystem(14), activity_style::darkText());
    row.value = activity_style::label({RowLeft, row.key->frame().maxY(), 200, 30}, value, kit::ui::Font::boldSystem(15),
                                      kit::ui::Color::black());
    row.value->setLineBreakMode(kit::ui::LineBreakMode::TruncateTail);
    addSubview(row.key);
    addSubview(row.value);
    return row;
}

void ActivityView::setActivityModel(std::shared_ptr<ActivityModel> model) {
    m_activityModel = std::move(model);
    // A null record is stored, but the labels keep the texts they had.
    if (!m_activityModel) {
        return;
    }
    const ActivityModel& record = *m_activityModel;
    // An empty name leaves the row blank instead of showing the suffix alone.
    m_name.value->setText(record.activity_name.empty() ? std::string() : record.activity_name + "的红包活动");
    m_time.value->setText(Utils::timeStringWithInterval(record.startTime, "MM/dd HH:mm"));
    m_code.value->setText(record.qcode);
    // The key changes together with the value: type 1 is labelled as a WeChat id, and any other
    // type as a QQ number.
    m_wx.key->setText(record.getfans_type == 1 ? WeChatKey : QQKey);
    m_wx.value->setText(record.getfans_id);
    m_qun.value->setText(record.qun_id);
    m_money.value->setText(activity_form::amountText(activity_form::fenOf(record.activity_money)) + " 元");
    m_count.value->setText(std::to_string(record.activity_count) + " 份");
}
