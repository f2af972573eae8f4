# The longest each test program may run before ctest stops it and counts it failed (seconds; for a
# program run in shards, each shard, and for one run in several time zones, each run). A test that
# hangs (a wait that never ends, an engine that never answers) then fails in its own time instead of
# holding the whole run for hours. Each bound is at least three times what the program takes with
# the sanitizers on two cores beside other work (`make build PRESET=asan`, then `taskset -c 0,1 ctest
# --preset asan -j 2` with four busy loops on the same two cores; the time noted after each line);
# none is below five minutes. A program whose bound would be longer than a quarter of an hour runs in
# shards instead. A test program
# without a line here stops the configuration: zorva_add_test reads its bound from here.
set(ZORVA_TEST_TIMEOUT_kit_base_tests 300) # 10 s
set(ZORVA_TEST_TIMEOUT_kit_net_tests 300) # 74 s
set(ZORVA_TEST_TIMEOUT_kit_ui_tests 300) # 13 s
set(ZORVA_TEST_TIMEOUT_kit_services_tests 300) # 29 s
set(ZORVA_TEST_TIMEOUT_devserver_tests 900) # 170-243 s a shard, in each zone
set(ZORVA_TEST_TIMEOUT_hosts_tests 600) # 30-166 s a shard
set(ZORVA_TEST_TIMEOUT_store_tests 300) # 31 s
set(ZORVA_TEST_TIMEOUT_net_tests 300) # 7 s
set(ZORVA_TEST_TIMEOUT_widgets_tests 300) # 3 s
set(ZORVA_TEST_TIMEOUT_app_tests 400) # 67-113 s a shard
set(ZORVA_TEST_TIMEOUT_fuzz_replay_tests 300) # 5 s
set(ZORVA_TEST_TIMEOUT_bench_tests 300) # under 1 s
# The window tests: a page's engine that is slow on a loaded machine takes a wait up to its cap.
set(ZORVA_TEST_TIMEOUT_desktop_host_tests 600) # 63-112 s a shard
