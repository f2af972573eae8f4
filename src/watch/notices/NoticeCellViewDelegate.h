#pragma once
// What a shop line of an open advance-notice slot tells its row: the user picked the shop.

#include <memory>

class NoticeModel;

class NoticeCellViewDelegate {
public:
    virtual ~NoticeCellViewDelegate() = default;

    virtual void didSelectNotice(const std::shared_ptr<NoticeModel>& subNotice) = 0;
};
