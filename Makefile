# One command each on a fresh machine: every target installs what it needs first.
JOBS ?= $(shell nproc)
DEBUG_DIR := build/debug
RELEASE_DIR := build/release
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
SOAK_MINUTES ?= 30
CMAKE_GEN := -G Ninja

.PHONY: deps build test run bench soak fuzz install clean

# Where `make install` puts the programs (bin/), the content (share/tarnova/)
# and a sample settings file (share/doc/tarnova/).
PREFIX ?= /usr/local

deps:
	@scripts/install-deps

# Configure runs every time (it takes a second), so new module folders join the build.
build: deps
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTARNOVA_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

test: deps
	cmake -S . -B $(DEBUG_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTARNOVA_SANITIZE=ON -DTARNOVA_BENCH=OFF
	cmake --build $(DEBUG_DIR) -j $(JOBS)
	cd $(DEBUG_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

install: build
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

run: build
	scripts/run-demo $(RELEASE_DIR)

bench: build
	scripts/run-benchmarks $(RELEASE_DIR)

# The long run of the dedicated server with 100 bots and 12 headless players.
soak: build
	scripts/soak $(RELEASE_DIR) $(SOAK_MINUTES)

fuzz: deps
	cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTARNOVA_FUZZ=ON -DTARNOVA_TESTS=OFF -DTARNOVA_BENCH=OFF -DTARNOVA_CLIENT=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf build
