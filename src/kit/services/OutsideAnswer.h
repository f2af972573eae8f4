#pragma once
// How a test answers for an outside app or service, as its real callback would.

namespace kit {

enum class OutsideAnswer { Success, Cancel, Failure };

} // namespace kit
