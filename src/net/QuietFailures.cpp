#include "QuietFailures.h"

int QuietFailures::s_depth = 0;

bool QuietFailures::active() {
    return s_depth > 0;
}

QuietFailures::Scope::Scope() {
    ++s_depth;
}

QuietFailures::Scope::~Scope() {
    --s_depth;
}
