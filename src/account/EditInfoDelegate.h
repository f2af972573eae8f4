#pragma once
// What the profile screen tells the Mine page: a save has finished (its head area shows the new
// record) and the user has confirmed logging out (the Mine page logs out).

class EditInfoDelegate {
public:
    virtual ~EditInfoDelegate() = default;
    virtual void editInfoEnd() = 0;
    virtual void logout() = 0;
};
