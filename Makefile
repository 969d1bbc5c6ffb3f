# Top-level entry points: see README.md.
BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_FUZZ ?= build-fuzz
SECONDS    ?= 3600
FUZZ_JOBS  ?= 4
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja

.PHONY: all deps configure build test test-sanitize run screenshots bench fuzz fuzz-build fuzz-long clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@bash scripts/run-tests.sh $(BUILD) $(JOBS)

$(BUILD_SAN)/build.ninja:
	cmake -S . -B $(BUILD_SAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DINERTIAL_SANITIZE=ON -DINERTIAL_BENCH=OFF

test-sanitize: deps $(BUILD_SAN)/build.ninja
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bash scripts/run-tests.sh $(BUILD_SAN) $(JOBS)

run: build
	@bash scripts/run-sample.sh $(BUILD)

# The windowed program on the sample project under a virtual X server: PNGs in $(BUILD)/screenshots.
screenshots: build
	@bash scripts/screenshots.sh $(BUILD)

bench: build
	@bash scripts/run-bench.sh $(BUILD)

$(BUILD_FUZZ)/build.ninja:
	cmake -S . -B $(BUILD_FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DINERTIAL_FUZZ=ON -DINERTIAL_TESTS=OFF -DINERTIAL_BENCH=OFF

fuzz-build: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(FUZZ_JOBS) --target fuzz_all

# Short run of every fuzz target (CI).
fuzz: fuzz-build
	@bash scripts/run-fuzz.sh $(BUILD_FUZZ) 5 $(FUZZ_JOBS)

# Long run by hand: make fuzz-long SECONDS=3600
fuzz-long: fuzz-build
	@bash scripts/run-fuzz.sh $(BUILD_FUZZ) $(SECONDS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)
