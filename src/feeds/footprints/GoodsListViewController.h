#pragma once
// The goods of one footprint entry (a followed channel, a shop, a keyword or a search text), opened
// by the goods router with the entry and the statistics text of the tap.

#include "MMViewController.h"

#include <memory>
#include <string>

class FootprintsModel;

class GoodsListViewController : public MMViewController {
public:
    void viewDidLoad() override;

    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }

private:
    std::shared_ptr<FootprintsModel> m_fpModel;
    std::string m_entrance;
};
