# The two commands: `make check` (set-up, build, tests) and `make demo` (set-up, build, the demo show).
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz

.PHONY: all setup configure build check demo bench fuzz fuzz-setup sanitize clean

all: build

setup:
	bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	bash scripts/demo $(BUILD)

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

# libFuzzer targets built with clang and the sanitizers; each runs FUZZ_SECONDS on seeds the show
# writer and the test tools make now. Fails on any crash, leak, timeout or memory over the limit.
FUZZ_CONFIGURE = CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
	-DCMAKE_CXX_FLAGS="-O1 -g" -DLUMI_FUZZ=ON -DLUMI_BUILD_BENCH=OFF $(FUZZ_CMAKE_FLAGS)

fuzz-setup:
	bash scripts/setup clang libclang-rt-14-dev

fuzz: build fuzz-setup
	$(FUZZ_CONFIGURE) -DLUMI_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash fuzz/make-seeds $(BUILD)/lumi $(FUZZ_BUILD)/seeds
	bash fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_BUILD)/seeds

# The whole test suite built by the same sanitizer build (AddressSanitizer, UBSan, -O1), with the
# programs the tests run (lumi, lumi-portable), then each fuzz target for FUZZ_SECONDS: one extra build
# serves both. SANITIZE_TESTS names test programs to build and run alone (empty: every one).
SANITIZE_TESTS ?=
sanitize: build fuzz-setup
	$(FUZZ_CONFIGURE) -DLUMI_BUILD_TESTS=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) $(if $(SANITIZE_TESTS),--target $(SANITIZE_TESTS) fuzz_targets)
	cd $(FUZZ_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) \
		$(if $(SANITIZE_TESTS),-R '^($(subst $(eval) ,|,$(strip $(SANITIZE_TESTS))))$$')
	bash fuzz/make-seeds $(BUILD)/lumi $(FUZZ_BUILD)/seeds
	bash fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_BUILD)/seeds

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
