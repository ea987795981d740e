# The two commands of the README: `make play` and `make test`.
PRESET ?= default
BUILD_DIR = $(if $(filter default,$(PRESET)),build,build-$(PRESET))

.PHONY: play test fuzz build configure bootstrap bench format lint clean record-replays

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

test: build
	@ctest --preset $(PRESET)
	@scripts/fuzz 3

# FUZZ_SECONDS per target, in parallel (scripts/fuzz).
FUZZ_SECONDS ?= 600
fuzz: bootstrap
	@scripts/fuzz $(FUZZ_SECONDS)

play: build
	@scripts/play $(BUILD_DIR)

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

# Records tests/replays/ again after a change that alters the game on purpose.
record-replays: build
	@scripts/record-replays $(BUILD_DIR)/bin/lido-sim

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

lint: configure
	@git ls-files 'src/*.cpp' | xargs clang-tidy -p $(BUILD_DIR) --quiet

clean:
	@rm -rf build build-debug build-asan build-tsan build-ci build-fuzz build-clang
