# make run   [PROG=file.rvk]   install what is missing, build, run a program (examples/hello.rvk by default)
# make test                    the same set-up, then every test
# make bench                   the benchmarks
BUILD ?= build
PROG ?= examples/hello.rvk
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/rvkrun $(PROG)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	python3 bench/run.py --rvkrun $(BUILD)/rvkrun

clean:
	rm -rf $(BUILD)
