/*
 * Builds the requests that read and change the user's shipping addresses on the server. Each POST
 * turns an address or a bare id into name/value pairs and passes through one helper that joins the
 * path to the API root. The requests are returned unstarted, so the caller decides when to send
 * them and how to read the reply.
 */
#include "AddressCalls.h"

#include "AddressModel.h"
#include "AppConfig.h"
#include "MMHTTPRequest.h"

#include <string>

namespace address_calls {

namespace {

std::string urlOf(const char* path) {
    return AppConfig::shared()->apiRoot() + path;
}

// Holds only the six texts and no id, so an addition goes out without one and a change has to
// append it.
MMHTTPRequest::Pairs textPairs(const AddressModel& address) {
    return {{"name", address.strName},       {"phone_number", address.strTeleNum},
            {"qq_number", address.strQQNum}, {"postmail", address.strPostcode},
            {"area", address.strArea},       {"street", address.street}};
}

std::shared_ptr<MMHTTPRequest> postForm(const char* path, const MMHTTPRequest::Pairs& pairs) {
    return MMHTTPRequest::postFormWithBaseURLString(urlOf(path), pairs, {});
}

} // namespace

std::shared_ptr<MMHTTPRequest> getAddress() {
    return MMHTTPRequest::getWithBaseURLString(urlOf(GetAddress), std::nullopt, {});
}

std::shared_ptr<MMHTTPRequest> addAddress(const AddressModel& address) {
    return postForm(AddAddress, textPairs(address));
}

std::shared_ptr<MMHTTPRequest> updateAddress(const AddressModel& address) {
    MMHTTPRequest::Pairs pairs = textPairs(address);
    pairs.emplace_back("address_id", std::to_string(address.addID));
    return postForm(UpdateAddress, pairs);
}

std::shared_ptr<MMHTTPRequest> removeAddress(int64_t addressId) {
    return postForm(RemoveAddress, {{"address_id", std::to_string(addressId)}});
}

std::shared_ptr<MMHTTPRequest> selectAddress(int64_t addressId) {
    return postForm(SelectAddress, {{"address_id", std::to_string(addressId)}});
}

} // namespace address_calls
