# Thin wrapper over CMake. `make run` builds and starts the program in demo/ (needs only g++ and
# CMake); `make test` puts the test tools in place (tools/setup.sh), builds everything and runs
# every test, plain and under the sanitizers.
JOBS ?= $(shell nproc)
# `make test SETUP=true` skips the set-up step.
SETUP ?= tools/setup.sh
# Make's own notes on entering and leaving folders would stand between the build's lines.
MAKEFLAGS += --no-print-directory

# The presets name no generator, so that `cmake --preset` works wherever CMake does; here the
# build is Ninja's (a line for each step, nothing else) where ninja is installed, Makefiles
# otherwise, and a build folder keeps the generator it was configured with.
generator = $(or $(shell sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' build/$(1)/CMakeCache.txt \
  2>/dev/null),$(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles))
configure = cmake --preset $(1) -G "$(call generator,$(1))"

.PHONY: run build setup test clean

# The configure's notes of what was not found (and so left out) are shown; the rest only on a
# failure.
build:
	@out=$$($(call configure,release) 2>&1) || { echo "$$out"; exit 1; }; \
	  echo "$$out" | sed -n 's/^-- \(.*not found.*\)/note: \1/p'
	cmake --build --preset release -j $(JOBS) --target estate

run: build
	@mkdir -p demo
	@[ -f demo/ESTATE ] || cp demo_data/ESTATE demo/ESTATE
	cd demo && ../build/release/estate

# The set-up names the command to run again when it cannot install what is missing.
setup: export SETUP_CALLER = make $(or $(MAKECMDGOALS),setup)
setup:
	$(SETUP)

# Both suites run; then every skipped test is listed with its reason.
test: setup
	$(call configure,release) -DDOMUSCAN_TESTS=ON >/dev/null
	cmake --build --preset release -j $(JOBS)
	$(call configure,sanitize) -DDOMUSCAN_TESTS=ON >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) web; \
	  else echo "note: emscripten not found: the browser page's tests skip"; fi
	@status=0; \
	  ctest --preset release -j $(JOBS) --output-junit Testing/junit.xml || status=1; \
	  ctest --preset sanitize -j $(JOBS) --output-junit Testing/junit.xml || status=1; \
	  tools/skipped_tests.sh build/release build/sanitize; \
	  exit $$status

clean:
	rm -rf build

# Builds the benchmarks in build/bench and prints their table (needs valgrind, libncurses-dev).
.PHONY: bench
bench:
	bench/run.sh build/bench

# The browser page, build/web/estate.html (needs Debian's emscripten, which tools/setup.sh
# installs).
.PHONY: web
web:
	@command -v emcc >/dev/null 2>&1 || \
	  { echo "make web: needs emscripten (apt-get install emscripten, or tools/setup.sh)" >&2; exit 1; }
	@out=$$($(call configure,web) 2>&1) || { echo "$$out"; exit 1; }
	cmake --build --preset web -j $(JOBS)
