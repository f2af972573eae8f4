/*
 * Chooses the page for a tapped record, by its class first and its level second, and pushes it.
 */
#include "CreditRecordRows.h"

#include "AppDelegate.h"
#include "CreditEntity.h"
#include "CreditEntityViewController.h"
#include "IntExcViewController.h"

#include "kit/ui/NavigationController.h"

std::shared_ptr<kit::ui::ViewController> pageOfCreditRecord(const std::shared_ptr<CreditModel>& record) {
    if (!record) {
        return nullptr;
    }
    // A `CreditEntity` opens its own page whatever its `scoreForm` or `level`, as this comes
    // first.
    if (auto entity = std::dynamic_pointer_cast<CreditEntity>(record)) {
        auto page = std::make_shared<CreditEntityViewController>();
        page->setEntity(entity);
        return page;
    }
    // A plain spending record of level 2 passes `isVirtualExchange()` but fails the level test, so
    // it opens nothing.
    if (record->isVirtualExchange() && record->level == CreditModel::VirtualGift) {
        auto page = std::make_shared<IntExcViewController>();
        page->setExchange(record);
        return page;
    }
    return nullptr;
}

void openCreditRecord(const std::shared_ptr<CreditModel>& record) {
    auto page = pageOfCreditRecord(record);
    auto nav = AppDelegate::current()->nav();
    if (page && nav) {
        nav->pushViewController(page, true);
    }
}
