# The two entry points of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: setup build play test asan-build asan bench package soak fuzz-build fuzz fuzz-ci plant-faults setup-arm64 arm64 clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

play: build
	@./build/bin/game --play

test: build
	@ctest --preset default -j $(JOBS)

asan-build: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

asan: asan-build
	@ctest --preset asan -j $(JOBS)

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build-release/bin/bench_*; do $$b; done

# The Debian package from a Release build (CPack, in build-release/), then lintian's verdict:
# an error fails the target. Debian keeps games in /usr/games, so the package's binary goes there.
package:
	@bash scripts/setup.sh package
	@cmake --preset release -DCMAKE_INSTALL_BINDIR=games >/dev/null
	@cmake --build --preset release -j $(JOBS) --target game
	@cd build-release && cpack -G DEB
	@lintian --fail-on error build-release/commando_*.deb

# The autoplay bot plays all 24 levels in the sanitizer build; fails on a stuck level or a report.
SOAK_SECONDS ?= 300

soak: asan-build
	@python3 tools/bot_soak.py --game build-asan/bin/game --limit $(SOAK_SECONDS)

# libFuzzer targets (clang, preset "fuzz"): `make fuzz` runs each for FUZZ_SECONDS (FUZZ_JOBS
# jobs in parallel when set); `make fuzz-ci` runs a fixed number of inputs and fails on any finding.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?=

fuzz-build: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) tests/fuzz/run.sh fuzz

fuzz-ci: fuzz-build
	@tests/fuzz/run.sh ci

# One planted fault at a time, caught or not by its folder's tests (not in CI); flags in README.
PLANT_ARGS ?=

plant-faults: setup
	@python3 tools/plant_faults.py $(PLANT_ARGS)

# aarch64: Debian's cross toolchain and :arm64 libraries (its own setup step, run only here),
# then the whole suite under qemu-user. Not in CI: it prints how long each half took.
setup-arm64: setup
	@bash scripts/setup_arm64.sh

arm64: setup-arm64
	@cmake --preset arm64 >/dev/null
	@start=$$(date +%s); cmake --build --preset arm64 -j $(JOBS) && \
	  echo "arm64: cross build took $$(( $$(date +%s) - start )) s"
	@start=$$(date +%s); ctest --preset arm64 -j $(JOBS); rc=$$?; \
	  echo "arm64: suite under qemu-user took $$(( $$(date +%s) - start )) s"; exit $$rc

clean:
	rm -rf build build-asan build-release build-fuzz build-mutants build-arm64
