# make run   [PROG=file.rvk]   install what is missing, build the runtime, run a program (examples/hello.rvk)
# make test                    the same set-up plus the test-only packages, then every test
# make install [PREFIX=/usr/local]  the runtime, its modules, the man page and the docs under PREFIX
# make deb                     Debian packages (rvkrun and rvkrun-dbg) in $(BUILD)/
# make bench [BENCH_ARGS=...]  the benchmarks beside their Python twins (BENCH_ARGS=--callgrind adds instruction counts)
# make test SANITIZE=1         every test on an ASan+UBSan build (in build-asan)
# make fuzz [FUZZ_SECONDS=60]  builds the fuzz targets with clang (in build-fuzz) and runs each for a bounded time
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DRVK_SANITIZE=ON
# Leaks are checked; Qt's and GLib's own one-time allocations are listed in the suppressions file.
export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
endif
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PROG ?= examples/hello.rvk
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: all deps deps-test deps-package build runtime run test install deb bench fuzz clean

all: build

deps:
	@scripts/install-deps.sh

deps-test:
	@scripts/install-deps.sh --test

deps-package:
	@scripts/install-deps.sh --package

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# rvkrun, its modules and the libraries that are installed with it; no tests.
runtime: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target rvk_runtime

# Running needs only rvkrun and the modules it opens.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target rvkrun
	$(BUILD)/rvkrun $(PROG)

# A build configured before the test-only packages were there has no tests yet: configure it again.
test: deps-test $(BUILD)/build.ninja
	@test -f $(BUILD)/tests/CTestTestfile.cmake || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: runtime
	cmake --install $(BUILD) --prefix $(PREFIX)

deb: deps-package runtime
	cd $(BUILD) && cpack -G DEB

bench: deps-test build
	cmake --build $(BUILD) -j $(JOBS) --target rvk_bench_twin
	python3 bench/run.py --rvkrun $(BUILD)/rvkrun --twin $(BUILD)/rvk_bench_twin $(BENCH_ARGS)
	python3 bench/transfer_bench.py --rvkrun $(BUILD)/rvkrun
	cmake --build $(BUILD) -j $(JOBS) --target rvk_bench_views_twin
	python3 bench/views_bench.py --rvkrun $(BUILD)/rvkrun --twin $(BUILD)/rvk_bench_views_twin

fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: apt-get install clang libclang-rt-14-dev" >&2; exit 1; }
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DRVK_FUZZ=ON -DBUILD_TESTING=OFF \
	  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target rvk_fuzzers
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
