# Thin wrapper over CMake. `make run` builds and starts the program in demo/;
# `make test` builds everything and runs every test, plain and under the sanitizers.
JOBS ?= $(shell nproc)
BUILD := build

.PHONY: run build test clean

build:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD)/release -j $(JOBS) --target estate

run: build
	@mkdir -p demo
	@[ -f demo/ESTATE ] || cp demo_data/ESTATE demo/ESTATE
	cd demo && ../$(BUILD)/release/estate

test:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD)/release -j $(JOBS)
	cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DDOMUSCAN_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)/asan -j $(JOBS)
	cd $(BUILD)/release && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD)/asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Builds the benchmarks in $(BUILD)/bench and prints their table (needs valgrind, libncurses-dev).
.PHONY: bench
bench:
	bench/run.sh $(BUILD)/bench
