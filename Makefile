# Short forms of the README's two commands, once make is installed:
#   make run    = ./run         installs what is missing, builds, and starts vadov
#   make test   = ./check       installs what is missing, builds, and runs every test
# Further: make run-basic, make bench, make install PREFIX=...

PRESET ?= default
BUILD := build/$(PRESET)
PREFIX ?= $(HOME)/.local

.PHONY: deps build run run-basic test bench install clean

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

clean:
	rm -rf build
