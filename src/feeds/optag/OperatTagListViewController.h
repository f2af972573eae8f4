#pragma once
// The goods of one operation tag, in one tab per child tag, opened with the tag as a footprint
// entry (its id and title) and the statistics text of the place that opened it.

#include "MMViewController.h"

#include <memory>
#include <string>

class FootprintsModel;

class OperatTagListViewController : public MMViewController {
public:
    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }

private:
    std::shared_ptr<FootprintsModel> m_fpModel;
    std::string m_entrance;
};
