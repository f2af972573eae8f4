#pragma once
// What both credit history lists do with a row: take a free row of its class or make one, and open
// the page of a tapped record. A record opens by its kind: a virtual gift its exchange code page
// (only gifts of level 1 have a code), a physical gift its shipping detail; an earning or another
// spending line opens nothing.

#include "kit/ui/TableView.h"

#include <memory>

class CreditModel;
namespace kit::ui {
class ViewController;
}

template <class Cell> std::shared_ptr<Cell> dequeueCreditRow(kit::ui::TableView& tableView) {
    auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCell(Cell::ReuseIdentifier));
    return cell ? cell : std::make_shared<Cell>();
}

// The page a tap on the record opens; null when it opens none.
std::shared_ptr<kit::ui::ViewController> pageOfCreditRecord(const std::shared_ptr<CreditModel>& record);
// Pushes that page on the app's navigation stack, animated.
void openCreditRecord(const std::shared_ptr<CreditModel>& record);
