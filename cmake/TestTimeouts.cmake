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
# The window tests: their waits count only the time the app, its engine and the display server had
# to run, so on a loaded machine they take longer rather than fail. In three shards the sanitizer
# build took 364-422 s a shard with the machine's load at 25-35 (before the waits counted so); the
# dev build 190-292 s beside eight busy loops, 64-115 s beside 1,500 idle processes and 315-403 s
# beside four busy loops with each web process held 10 s at its start (ZORVA_HOLD_WEB_PROCESSES=10).
# In six shards, the dev build 142-331 s beside eight busy loops with other builds at load 35, the
# sanitizer build (-Og) up to 377 s beside eight busy loops on its two cores; in eight, the sanitizer
# build 70-183 s beside eight busy loops and 81-220 s beside four with each web process held 10 s;
# with one rule for every wait, the sanitizer build 33-70 s a shard beside eight busy loops.
set(ZORVA_TEST_TIMEOUT_desktop_host_tests 900) # 22-101 s a shard in six
