#pragma once
// The full-screen viewer of a picture taken out of an article. From the shared list it also shows
// the picture's article title, which opens that article.

#include "MMViewController.h"

#include <memory>

class AttentionModel;

class AttentionPictureViewController : public MMViewController {
public:
    void setPicture(std::shared_ptr<AttentionModel> picture) { m_picture = std::move(picture); }
    const std::shared_ptr<AttentionModel>& picture() const { return m_picture; }
    void setFromCollection(bool fromCollection) { m_fromCollection = fromCollection; }
    bool fromCollection() const { return m_fromCollection; }

private:
    std::shared_ptr<AttentionModel> m_picture;
    bool m_fromCollection = false;
};
