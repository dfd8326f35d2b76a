# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench fuzz clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the game and what it loads: the tests and benchmarks wait for `make test`.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tumblekin
	./$(BUILD_DIR)/tumblekin $(ARGS)

# Every test runs once, in one build made with the address and
# undefined-behaviour sanitizers (the Cli_* tests run its executable), at
# -O1: the sanitizers' own advice, and about half the compile time of -O2
# (the test programs' own code at -Og, cmake/TestBuild.cmake). A check stops
# the program at the first fault it finds (CMakeLists.txt says why).
# -g1 keeps the file and line of every frame in the sanitizers' reports and
# takes a third less compile time than full debug information. Every target
# compiles its files in batches of eight (cmake/TestBuild.cmake says why): a
# file-local name defined in two files of one batch stops this build, not
# the Release one; give one of them a name of its own. Leak checking is off:
# the GL driver that Mesa loads keeps a few small allocations until exit
# that no code of ours can release. The Release build in $(BUILD_DIR) is the
# one `make run` and `make bench` use.
SANITIZE_DIR ?= build-sanitize
test: setup
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
		-DTK_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) --timeout 600

# The scene mutation test at length: FUZZ_CASES damaged copies of the shipped
# scenes and templates from FUZZ_SEED (each case prints how to rerun it alone).
FUZZ_CASES ?= 5000
FUZZ_SEED ?= $(shell date +%s)
fuzz: build
	@echo "fuzz: $(FUZZ_CASES) cases, seed $(FUZZ_SEED)"
	@TK_FUZZ_CASES=$(FUZZ_CASES) TK_FUZZ_SEED=$(FUZZ_SEED) \
		ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 36000 -R SceneMutation

bench: build
	./$(BUILD_DIR)/tumblekin_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true $(ARGS)
	./$(BUILD_DIR)/server/tumblekin_server_bench
	./$(BUILD_DIR)/server/tumblekin_cluster_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
