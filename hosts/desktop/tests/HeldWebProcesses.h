#pragma once
// A web engine that is slow to start, as on a loaded machine, or one that stands still: every web
// process of the engine that starts under this test program (a window program's included) is held
// still (SIGSTOP) for a while, then let go on (SIGCONT). A process is held once the engine has
// launched it (it has handed the engine its process number), never before: one stopped halfway
// through that would never tell it. A thread looks every few milliseconds, so a process has barely
// begun its work when it is held, and counts it held once the system shows it stopped.
//
// The holder says what it plays to every wait of the program (kit::Patience): while it holds a
// process as a slow machine, the time counts toward no wait, as time a loaded machine kept the
// engine from running does not; a process it holds as a stuck engine stands still for the waits,
// which fail once their quiet spell has passed.
//
// Every holder of the program shares one table: a process that several hold goes on only once the
// last of them lets it go, so a test that holds pages for longer than the whole program does keeps
// them held. With $ZORVA_HOLD_WEB_PROCESSES set to a number of seconds, one holds them for the whole
// test program:
//
//     ZORVA_HOLD_WEB_PROCESSES=7 xvfb-run -a build/dev/hosts/desktop/tests/desktop_host_tests

namespace desktoptest {

class HeldWebProcesses {
public:
    // The variable that holds them for a whole test program.
    static constexpr const char* Variable = "ZORVA_HOLD_WEB_PROCESSES";

    // What holding the processes plays.
    enum class Playing { SlowMachine, StuckEngine };

    // Each web process that starts from now on is held for `seconds` from when it is held; those
    // that run already are left alone by this holder.
    HeldWebProcesses(double seconds, Playing playing);
    // The processes this holder still holds go on, unless another holder holds them too.
    ~HeldWebProcesses();
    HeldWebProcesses(const HeldWebProcesses&) = delete;
    HeldWebProcesses& operator=(const HeldWebProcesses&) = delete;

    // How many processes it has held so far (each stopped when counted).
    int heldCount() const;

private:
    int m_holder;
};

} // namespace desktoptest
