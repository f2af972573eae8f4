#pragma once
// The statistics server's side: "/pv.php" takes the counted page views as base64 JSON in the form
// field "p" and "/install.php" takes the install reports; both check the upper-case MD5 "sign"
// header over the sorted fields (an install report is signed with "s" = "ios") and refuse a body
// they cannot read.

#include "DevServer.h"

#include <optional>
#include <string>

namespace devserver {

void addStatRoutes(DevServer& server, const Options& options);

// The form fields of a statistics upload, decoded.
Pairs statFormFields(const ReceivedRequest& received);
// The counted pages of a "/pv.php" upload as JSON text; nullopt when "p" is no base64 JSON list.
std::optional<std::string> uploadedPages(const ReceivedRequest& received);

} // namespace devserver
