# The two commands of the README:
#   make run    installs what is missing, builds, and starts vadov (the full edition)
#   make test   installs what is missing, builds, and runs every test
# Further: make run-basic, make bench, make install PREFIX=...,
#   make package   builds the Debian package build/default/vadov_<version>_amd64.deb

PRESET ?= default
BUILD := build/$(PRESET)
PREFIX ?= $(HOME)/.local

.PHONY: deps build run run-basic test bench install package clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j$$(nproc)

run: build
	$(BUILD)/editions/vadov

run-basic: build
	$(BUILD)/editions/vadov-basic

test: deps
	@scripts/test-all

bench: build
	@bench/run-all

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cmake --build $(BUILD) --target vadov_screenshot
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build
