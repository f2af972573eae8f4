/*
 * Counts nested quiet scopes, so that tips stay held back until the outermost one ends.
 */
#include "QuietFailures.h"

int QuietFailures::s_depth = 0;

bool QuietFailures::active() {
    return s_depth > 0;
}

void QuietFailures::tellDropped(const std::function<void()>& ownerHearsEnd) {
    Scope quiet;
    ownerHearsEnd();
}

QuietFailures::Scope::Scope() {
    ++s_depth;
}

QuietFailures::Scope::~Scope() {
    --s_depth;
}
