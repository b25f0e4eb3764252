# make run   [PROG=file.rvk]   install what is missing, build, run a program (examples/hello.rvk by default)
# make test                    the same set-up, then every test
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
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/rvkrun $(PROG)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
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
