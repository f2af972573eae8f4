# The longest each test program may run before ctest stops it and counts it failed (seconds; for a
# program run in shards, each shard, and for one run in several time zones, each run). A test that
# hangs (a wait that never ends, an engine that never answers) then fails in its own time instead of
# holding the whole run for hours. Each bound leaves room of several times what the program takes
# with the sanitizers on CI's two cores (`make build PRESET=asan`, then `taskset -c 0,1 ctest
# --preset asan -j 2`; the time noted after each line); none is below five minutes. A test program
# without a line here stops the configuration: zorva_add_test reads its bound from here.
set(ZORVA_TEST_TIMEOUT_kit_base_tests 300) # 12 s
set(ZORVA_TEST_TIMEOUT_kit_net_tests 300) # 40 s
set(ZORVA_TEST_TIMEOUT_kit_ui_tests 300) # 13 s
set(ZORVA_TEST_TIMEOUT_kit_services_tests 300) # 16 s
set(ZORVA_TEST_TIMEOUT_devserver_tests 1200) # 220-310 s in each zone
set(ZORVA_TEST_TIMEOUT_hosts_tests 900) # 75-160 s a shard
set(ZORVA_TEST_TIMEOUT_store_tests 300) # 21 s
set(ZORVA_TEST_TIMEOUT_net_tests 300) # 2 s
set(ZORVA_TEST_TIMEOUT_widgets_tests 300) # 2 s
set(ZORVA_TEST_TIMEOUT_app_tests 300) # 20-42 s a shard
set(ZORVA_TEST_TIMEOUT_fuzz_replay_tests 300) # 2 s
set(ZORVA_TEST_TIMEOUT_bench_tests 300) # under 1 s
# The window tests: a page's engine that is slow on a loaded machine takes a wait up to its cap.
set(ZORVA_TEST_TIMEOUT_desktop_host_tests 1500) # 336 s
