# Thin wrapper over CMake. `make run` builds and starts the program in demo/ (needs only g++ and
# CMake); `make test` puts the test tools in place (tools/setup.sh), builds everything and runs
# every test, plain and under the sanitizers.
JOBS ?= $(shell nproc)
# `make test SETUP=true` skips the set-up step.
SETUP ?= tools/setup.sh

.PHONY: run build test clean

# The configure's notes of what was not found (and so left out) are shown; the rest only on a
# failure.
build:
	@out=$$(cmake --preset release 2>&1) || { echo "$$out"; exit 1; }; \
	  echo "$$out" | sed -n 's/^-- \(.*not found.*\)/note: \1/p'
	cmake --build --preset release -j $(JOBS) --target estate

run: build
	@mkdir -p demo
	@[ -f demo/ESTATE ] || cp demo_data/ESTATE demo/ESTATE
	cd demo && ../build/release/estate

test:
	$(SETUP)
	cmake --preset release -DDOMUSCAN_TESTS=ON >/dev/null
	cmake --build --preset release -j $(JOBS)
	cmake --preset sanitize -DDOMUSCAN_TESTS=ON >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset release -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

clean:
	rm -rf build

# Builds the benchmarks in build/bench and prints their table (needs valgrind, libncurses-dev).
.PHONY: bench
bench:
	bench/run.sh build/bench

# The browser page, build/web/estate.html (needs Debian's emscripten; tools/setup.sh --web
# installs it).
.PHONY: web
web:
	@out=$$(cmake --preset web 2>&1) || { echo "$$out"; exit 1; }
	cmake --build --preset web -j $(JOBS)
