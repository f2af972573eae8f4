#pragma once
// The credit mall's exchanges in pictures, each screen reached through the control a person uses:
// a goods gift's page, its exchange confirmation with the consignee card, the address list that
// card opens, the address management behind "管理", the new-address form with its area picker,
// the exchange's success; a virtual gift's exchange to its code page; the credit records' rows
// to the goods and code records; the credit tasks' invite, code and other task pages. Walked after
// the first-run walk has logged the local server's user in.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkCreditExchange(Host& host, const std::filesystem::path& folder);

} // namespace headless
