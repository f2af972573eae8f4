#pragma once
// "收货地址": the form on which the user adds a shipping address or edits one and, when editing,
// makes it the default. It checks the six fields, sends the addition or the change, and on the
// server's confirmation hands the stored address to its delegate and closes; the area field takes
// the area picker in place of the keyboard. The reply is read as the kind of call that was sent,
// so an address without an id is added and keeps the id the server gives it.

#include "AddressFormDelegate.h"
#include "AddressModel.h"
#include "AreaPickViewDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/TextField.h"

#include <memory>
#include <vector>

class AreaPickView;

namespace kit::ui {
class KeyboardAvoidingScrollView;
}

class AddressFormViewController : public MMViewController,
                                  public kit::ui::TextFieldDelegate,
                                  public AreaPickViewDelegate,
                                  public kit::ui::ActionSheetDelegate {
public:
    enum Row { NameRow, MobileRow, QQRow, PostcodeRow, AreaRow, StreetRow, RowCount };

    // Set before the view loads: the address to edit (none to add one), whether to offer
    // "设为默认收货地址", and who hears of the stored address.
    void setAddress(std::shared_ptr<AddressModel> address) { m_address = std::move(address); }
    const std::shared_ptr<AddressModel>& address() const { return m_address; }
    void setShowDefBtn(bool show) { m_showDefBtn = show; }
    void setDelegate(std::weak_ptr<AddressFormDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // "保存".
    void saveAction();
    // "设为默认收货地址".
    void setDefaultAddress();

    // A save or the choice of the default waits for its reply; "保存" does nothing meanwhile.
    bool isWaiting() const { return m_saveRequest.isRunning() || m_defaultRequest.isRunning(); }
    const std::vector<std::shared_ptr<kit::ui::TextField>>& fields() const { return m_textFieldArray; }
    const std::shared_ptr<AreaPickView>& areaView() const { return m_areaView; }

    bool textFieldShouldBeginEditing(kit::ui::TextField& field) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    void touchesBegan(const kit::ui::Touches& touches) override;
    void newAreaResult(const std::optional<std::string>& area) override;
    void actionSheetClickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;

protected:
    // What follows the server's confirmation (its toast already shown): the delegate hears of the
    // stored address and the form closes. A form opened on the way to another screen goes there.
    virtual void didStoreAddress(const std::shared_ptr<AddressModel>& stored);

private:
    void buildRows();
    void initText();
    void addBtnDefault();
    // True (with the row's toast) when a field is blank.
    bool checkBlankField();
    // Stores the trimmed texts into `m_newAddress` row by row; false (with the sheet) at the first
    // that fails its check.
    bool fillNewAddress();
    void handleSave(const MMReplyEnvelope& reply, bool update);
    void handleSetDefault(const MMReplyEnvelope& reply);
    void showActionSheetWithTitle(const std::string& title);
    void endEditing();

    std::shared_ptr<AddressModel> m_address;
    bool m_showDefBtn = false;
    std::weak_ptr<AddressFormDelegate> m_delegate;
    std::shared_ptr<kit::ui::KeyboardAvoidingScrollView> m_scrollView;
    std::vector<std::shared_ptr<kit::ui::TextField>> m_textFieldArray;
    std::shared_ptr<kit::ui::TextField> m_curTextfield;
    std::shared_ptr<AreaPickView> m_areaView;
    std::shared_ptr<kit::ui::ActionSheet> m_actionSheet;
    // Made at the first attempt and kept for later ones.
    std::shared_ptr<AddressModel> m_newAddress;
    MMRequestSlot m_saveRequest;
    // Its own slot, so that making the address the default never drops a save's reply.
    MMRequestSlot m_defaultRequest;
};
