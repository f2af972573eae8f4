#pragma once
// A process under this test program that whoever looks for the web engine's web processes takes
// for one (the system names a process after the file it runs): the system's `sleep` under that
// name, which does nothing until it is killed. Tests of holding and waiting use it where the
// engine's own would make them slow.

#include "TempFolder.h"

namespace testing_support {
class BusyCore;
}

namespace desktoptest {

class FakeWebProcess {
public:
    // Starts it; on the busy core at the lowest priority when `starvedOn` is given.
    explicit FakeWebProcess(const testing_support::BusyCore* starvedOn = nullptr);
    // Kills it and collects it.
    ~FakeWebProcess();
    FakeWebProcess(const FakeWebProcess&) = delete;
    FakeWebProcess& operator=(const FakeWebProcess&) = delete;

    int pid() const { return m_pid; }
    // As the system shows it now ('S' asleep, 'T' stopped, ...), or '?' once it cannot be read.
    char state() const;

private:
    testing_support::TempFolder m_folder;
    int m_pid = 0;
};

} // namespace desktoptest
