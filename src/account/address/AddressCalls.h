#pragma once
// The five address calls of the server's "ScoreTask" family, built ready to start: the list, an
// addition, a change, a removal and the choice of the default. The server knows the user by the
// credentials every request carries, so no call names a user. The values of a POST are signed and
// sent form-encoded, so names and streets with "&", "/", quotes or Chinese text arrive as typed.

#include <cstdint>
#include <memory>

class AddressModel;
class MMHTTPRequest;

namespace address_calls {

constexpr const char* GetAddress = "ScoreTask/getAddress";
constexpr const char* AddAddress = "ScoreTask/addAddress";
constexpr const char* UpdateAddress = "ScoreTask/updateAddress";
constexpr const char* RemoveAddress = "ScoreTask/removeAddress";
constexpr const char* SelectAddress = "ScoreTask/selectAddress";

// "data": the addresses, the default first.
std::shared_ptr<MMHTTPRequest> getAddress();
// "data"."address_id" above 0: stored under that id.
std::shared_ptr<MMHTTPRequest> addAddress(const AddressModel& address);
// "errno" 0: stored. Sends the address's id with the six texts.
std::shared_ptr<MMHTTPRequest> updateAddress(const AddressModel& address);
std::shared_ptr<MMHTTPRequest> removeAddress(int64_t addressId);
// Makes the address the default; the server lists it first from then on.
std::shared_ptr<MMHTTPRequest> selectAddress(int64_t addressId);

} // namespace address_calls
