# Thin wrapper over CMake. `make run` builds and starts the program in demo/;
# `make test` builds everything and runs every test, plain and under the sanitizers.
JOBS ?= $(shell nproc)

.PHONY: run build test clean

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target estate

run: build
	@mkdir -p demo
	@[ -f demo/ESTATE ] || cp demo_data/ESTATE demo/ESTATE
	cd demo && ../build/release/estate

test:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset release -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

clean:
	rm -rf build

# Builds the benchmarks in build/bench and prints their table (needs valgrind, libncurses-dev).
.PHONY: bench
bench:
	bench/run.sh build/bench
