# make run   - install what is missing, build, start the window
# make test  - install what is missing, build, run every test (plain and sanitized)
# make build - build build/pallmoor only

JOBS  ?= $(shell nproc)
CMAKE_FLAGS = -DPALLMOOR_WERROR=ON

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build build --target pallmoor -j $(JOBS)

run: build
	./build/pallmoor

test: deps
	@tools/run-tests

bench: deps
	@tools/install-deps --bench
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)
	bench/run-all

clean:
	rm -rf build build-asan
