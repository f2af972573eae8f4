#include "CreditRecordRows.h"

#include "AppDelegate.h"
#include "CreditEntity.h"

#include "kit/ui/NavigationController.h"

namespace {

// The pages of the gift exchanges come with the gift mall; until then a gift opens nothing.
std::shared_ptr<kit::ui::ViewController> shippingDetailPage(const std::shared_ptr<CreditEntity>&) {
    return nullptr;
}

std::shared_ptr<kit::ui::ViewController> exchangeCodePage(const std::shared_ptr<CreditModel>&) {
    return nullptr;
}

} // namespace

std::shared_ptr<kit::ui::ViewController> pageOfCreditRecord(const std::shared_ptr<CreditModel>& record) {
    if (!record) {
        return nullptr;
    }
    if (auto entity = std::dynamic_pointer_cast<CreditEntity>(record)) {
        return shippingDetailPage(entity);
    }
    if (record->isVirtualExchange() && record->level == CreditModel::VirtualGift) {
        return exchangeCodePage(record);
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
