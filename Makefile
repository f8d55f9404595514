# Entry points for people and CI. Each target installs what is missing, configures, builds, then runs.
BUILD_DIR ?= build
RELEASE_DIR ?= build-release
JOBS ?= $(shell nproc)
BIN := $(BUILD_DIR)/host/purrcast-widgets
GALLERY_DIR ?= out/gallery
DEMO_GROUPS ?= out/demo-groups

.PHONY: deps configure build gallery test test-sanitize bench clean package audit goldens

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPURRCAST_WARNINGS_AS_ERRORS=ON > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The main job: the whole widget gallery rendered from the built-in demo snapshot.
gallery: build
	@$(BIN) --groups $(DEMO_GROUPS) store demo > /dev/null
	@$(BIN) --groups $(DEMO_GROUPS) gallery --out $(GALLERY_DIR)

test: build
	@bash scripts/install-e2e
	@bash scripts/run-tests $(BUILD_DIR)

# The layout audit as CI runs it: every check over every scenario on the default screen, then cut
# readings over every screen. Exits non-zero on any finding not on audit-allow/.
audit: build
	@$(BIN) audit --scenario all
	@$(BIN) audit --scenario all --screen all --check reading-cut

# Records the golden images of the tests whose names match GOLDENS (a CTest regular expression),
# e.g. `make goldens GOLDENS=ActivityGoldens`; look at every image it changes before committing.
GOLDENS ?= Golden
goldens: build
	@PURRCAST_RECORD_GOLDENS=1 ctest --test-dir $(BUILD_DIR) -R '$(GOLDENS)' --output-on-failure > /dev/null || true
	@ctest --test-dir $(BUILD_DIR) -R '$(GOLDENS)' --output-on-failure
	@git status --short -- '*.png'

bench: build
	@$(BUILD_DIR)/bench/purrcast-bench
	@$(BUILD_DIR)/bench/purrcast-render-memory
	@$(BUILD_DIR)/bench/purrcast-store-inputs

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR) out

# The Debian package of the host, from a Release build of the program (the tests and benchmarks
# compile in the other build directories): $(RELEASE_DIR)/purrcast-widgets_*.deb.
# Install it with `apt install ./$(RELEASE_DIR)/purrcast-widgets_*.deb`; scripts/check-package
# installs it and runs the installed program.
package: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DPURRCAST_WARNINGS_AS_ERRORS=ON -DPURRCAST_BUILD_TESTS=OFF > /dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)
	@cmake --build $(RELEASE_DIR) --target package

# Reliability checks, each in a build directory of its own. AddressSanitizer + UBSan run the whole
# suite through CTest (but the browser test); SANITIZE_TARGETS="a b" runs only those executables.
SANITIZE_TARGETS ?=
TSAN_TARGETS ?= purrcast_store_tests purrcast_store_fault_tests purrcast_refresh_tests \
	purrcast_refresh_fault_tests purrcast_weather_tests
FUZZ_SECONDS ?= 20
# Empty: every target in fuzz/.
FUZZ_TARGETS ?=

.PHONY: test-tsan fuzz

test-sanitize:
	@bash scripts/run-sanitized-tests address build-asan $(SANITIZE_TARGETS)

test-tsan:
	@bash scripts/run-sanitized-tests thread build-tsan $(TSAN_TARGETS)

fuzz:
	@bash scripts/run-fuzzers $(FUZZ_SECONDS) $(FUZZ_TARGETS)
