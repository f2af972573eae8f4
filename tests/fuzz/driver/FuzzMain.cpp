// One libFuzzer program per check, chosen at build time by ZORVA_FUZZ_TARGET: a finding aborts with
// what went wrong, and libFuzzer keeps the input.

#include "FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ZORVA_TEXT(name) #name
#define ZORVA_NAME(name) ZORVA_TEXT(name)

namespace {

fuzz::Finding (*chosenCheck())(std::string_view) {
    for (const fuzz::Target& target : fuzz::targets()) {
        if (std::strcmp(target.name, ZORVA_NAME(ZORVA_FUZZ_TARGET)) == 0) {
            return target.check;
        }
    }
    std::fprintf(stderr, "no check named %s\n", ZORVA_NAME(ZORVA_FUZZ_TARGET));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto check = chosenCheck();
    if (fuzz::Finding finding = check(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::fprintf(stderr, "finding: %s\n", finding->c_str());
        std::abort();
    }
    return 0;
}
