#pragma once
// The one running app the checks share for the whole process: a fresh home folder, a manual
// clock and, started on first use, the local API server the app's configuration points at.

#include "DevServer.h"
#include "TestApp.h"

namespace fuzz {

testing_support::TestApp& fuzzApp();
devserver::DevServer& fuzzServer();

} // namespace fuzz
