zorva_benchmark(bench_reminders SOURCES ${CMAKE_CURRENT_LIST_DIR}/RemindersBench.cpp DEPS app test_support)
