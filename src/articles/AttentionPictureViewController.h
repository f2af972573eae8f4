#pragma once
// The full-screen viewer of a picture taken out of an article: the picture on black, zoomable,
// with its caption at the bottom. From the shared list the caption shows the article's title and
// opens that article. A long press offers to save the picture to the photo album.

#include "MMViewController.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class ImageLoad;
}
class AttentionModel;
class MRImgShowView;

class AttentionPictureViewController : public MMViewController, public kit::ui::ActionSheetDelegate {
public:
    static constexpr const char* Title = "露米购物助手";
    static constexpr const char* SaveButton = "保存图片";
    static constexpr const char* SavedToast = "  保存成功  ";
    static constexpr const char* SaveFailedToast = " 保存失败, 请在隐私->照片检查是是否允许露米购物助手访问你的照片";

    void setPicture(std::shared_ptr<AttentionModel> picture) { m_picture = std::move(picture); }
    const std::shared_ptr<AttentionModel>& picture() const { return m_picture; }
    void setFromCollection(bool fromCollection) { m_fromCollection = fromCollection; }
    bool fromCollection() const { return m_fromCollection; }

    void viewDidLoad() override;

    // The long press on the picture: the save sheet, once per press.
    void longPressed(kit::ui::GestureRecognizer& recognizer);
    void actionSheetClickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    // The photo album's answer.
    static void imageDidFinishSaving(const std::optional<std::string>& error);
    // The caption of a picture from the shared list opens its article.
    void gotoArticle();

    const std::shared_ptr<MRImgShowView>& imgShow() const { return m_imgShow; }
    const std::shared_ptr<kit::ui::Label>& captionLabel() const { return m_captionLabel; }
    const std::shared_ptr<kit::ui::ImageView>& arrowView() const { return m_arrowView; }

private:
    void creatImgShow();
    void buildCaption();
    void savePicture();

    std::shared_ptr<AttentionModel> m_picture;
    bool m_fromCollection = false;
    std::shared_ptr<MRImgShowView> m_imgShow;
    std::shared_ptr<kit::ui::Label> m_captionLabel;
    std::shared_ptr<kit::ui::ImageView> m_arrowView;
    std::shared_ptr<kit::ImageLoad> m_saveLoad;
};
