# The two commands of the README, and a few more for developers.
#   make run    install what is missing, build, start the app
#   make test   install what is missing, build, run every test
PRESET ?= dev
WERROR ?= OFF
# Without HOME, the user's home folder from the system's user list, as the app's programs take it.
export CCACHE_DIR ?= $(or $(HOME),$(shell getent passwd "$$(id -u)" | cut -d: -f6))/.cache/zorva-ccache
# The compiler cache serves a build of the same tree in any clone: paths under the clone are hashed
# relative to it, and the build folder's own path is left out.
export CCACHE_SLOPPINESS = time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR = $(CURDIR)
export CCACHE_NOHASHDIR = true
export CCACHE_MAXSIZE ?= 10G
# ctest runs one test more at once than there are cores (large test programs run in shards): a
# window test waits on its display and its web processes, and a test of the server on its replies,
# for a fifth of its time or more, which the extra test fills.
JOBS ?= $(shell echo $$(( $$(nproc) + 1 )))

.PHONY: run test build programs configure bootstrap bench fuzz format clean

# `run` builds only what it starts (the hosts and the local server), not the tests and benchmarks.
run: programs
	./scripts/run-app build/$(PRESET) $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

build: configure
	cmake --build --preset $(PRESET)

programs: configure
	cmake --build --preset $(PRESET) --target zorva_programs

configure: bootstrap
	cmake --preset $(PRESET) -DZORVA_WERROR=$(WERROR) >/dev/null

bootstrap:
	./scripts/bootstrap

bench: bootstrap
	cmake --preset release >/dev/null && cmake --build --preset release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# Each reader of outside input under libFuzzer for FUZZ_SECONDS (clang is installed if missing).
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	./scripts/fuzz $(FUZZ_SECONDS)

format:
	./scripts/format

clean:
	rm -rf build out
