# Short forms of the README's two commands, once make is installed:
#   make run    = ./run         installs what is missing, builds, and starts vadov
#   make test   = ./check       installs what is missing, builds, and runs every test
# Further: make run-basic, make bench, make install PREFIX=...,
#   make package   builds the Debian package build/default/vadov_<version>_amd64.deb
#   make windows   cross-builds for Windows and makes build/windows/vadov-<version>-instalador.exe

PRESET ?= default
BUILD := build/$(PRESET)
PREFIX ?= $(HOME)/.local

.PHONY: deps build run run-basic test bench install package windows clean

deps:
	@scripts/install-deps

build: deps
	@scripts/build $(PRESET)

run:
	@./run

run-basic:
	@./run basica

test:
	@./check

bench: build
	@bench/run-all

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cmake --build $(BUILD) --target vadov_screenshot
	@cd $(BUILD) && cpack -G DEB

windows: deps
	@scripts/build-windows

clean:
	rm -rf build
