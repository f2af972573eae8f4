/*
 * Shows one task on a single line between two thin separators. The constructor fixes the layout,
 * and setMyModel later fills in the icon, texts and colours without moving anything. The progress
 * comes from the caller and not from the model, so the caller decides what a given user sees.
 */
#include "MyCreditCell.h"

#include "BundlePicture.h"
#include "CreditColors.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;
using kit::ui::Font;

MyCreditCell::MyCreditCell() : TableViewCell(kit::ui::TableViewCellStyle::Default, ReuseIdentifier) {
    double width = kit::ui::Screen::current().applicationFrame().size.width;
    m_line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5});
    m_titleImage = std::make_shared<kit::ui::ImageView>(kit::ui::Rect{12, 10, 24, 24});
    m_titleImage->setBackgroundColor(Color::clear());
    // The title ends at 51 + 120 = 171, exactly where the award label begins.
    m_titleLabel = UILabel_Utils::defLabelWithFrame({51, 8, 120, 30}, Font::system(16));
    m_creditLabel = UILabel_Utils::defLabelWithFrame({171, 8, 60, 30}, Font::system(13));
    // Placed from the right edge: with its width of 60 it ends 40 points before the edge of the
    // row, whatever the screen width.
    m_taskLabel = UILabel_Utils::defLabelWithFrame({width - 100, 8, 60, 30}, Font::system(13));
    m_taskLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    m_sepLine = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 44.5, width, 0.5});
    // The list type is spelled out because the parts are image views and labels, from which no
    // common element type can be deduced.
    for (const std::shared_ptr<kit::ui::View>& part : std::initializer_list<std::shared_ptr<kit::ui::View>>{
             m_line, m_titleImage, m_titleLabel, m_creditLabel, m_taskLabel, m_sepLine}) {
        contentView()->addSubview(part);
    }
}

void MyCreditCell::setMyModel(std::shared_ptr<TaskModel> model, int64_t shownDone) {
    m_myModel = std::move(model);
    // A null model is stored, but the row's texts and icon stay as they were.
    if (!m_myModel) {
        return;
    }
    // The bundled pictures are numbered one below the task ids: task 1 uses task_0.png.
    std::string placeholder = "task_" + std::to_string(m_myModel->taskID - 1) + ".png";
    UIImageView_WebCache::setImageWithURL(m_titleImage, m_myModel->headImage, bundlePicture(placeholder));
    m_titleLabel->setText(m_myModel->title);
    m_creditLabel->setText("+" + std::to_string(m_myModel->score) + "积分");
    // Only the total is taken from the model. With shownDone 0 and a total of 5 the label reads
    // "0/5".
    m_taskLabel->setText(std::to_string(shownDone) + "/" + std::to_string(m_myModel->allNum));
    initColorWithStatus(Utils::getNightModeStatus());
}

void MyCreditCell::initColorWithStatus(bool night) {
    if (night) {
        setBackgroundColor(credit_colors::nightPanel());
        contentView()->setBackgroundColor(credit_colors::nightPanel());
        m_titleImage->setAlpha(0.7);
        m_titleLabel->setTextColor(credit_colors::nightText());
        m_creditLabel->setTextColor(credit_colors::nightText());
        m_taskLabel->setTextColor(Color::fromRGB(180, 105, 25));
        m_line->setBackgroundColor(credit_colors::nightLine());
        m_sepLine->setBackgroundColor(credit_colors::nightLine());
    } else {
        contentView()->setBackgroundColor(Color::white());
        m_taskLabel->setTextColor(Color::fromRGB(85, 85, 85));
        m_titleImage->setAlpha(1);
    }
}
