# The two entry points of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: setup build play test asan bench clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

play: build
	@./build/bin/game --play

test: build
	@ctest --preset default -j $(JOBS)

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build-release/bin/bench_*; do $$b; done

clean:
	rm -rf build build-asan build-release
