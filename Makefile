# Set-up and everyday commands; see README.md.
BUILD   ?= build
RUN     ?= .run
JOBS    ?= $(shell nproc)

.PHONY: all deps build demo station test bench package db-start db-stop clean format

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@echo "A shop-floor station (label inquiry with a barcode reader): make station, or"
	@printf '%s\n' "  scripts/estacao.sh --reader   then: printf '100001\\r\\n' > .run/estacao/leitor"
	@scripts/demo.sh $(ARGS)

station: build
	@scripts/estacao.sh --reader $(ARGS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/bench.sh $(BUILD)

package: build
	@cmake --build $(BUILD) --target package

db-start: deps
	@scripts/demo.sh --db-only

db-stop:
	@scripts/pgcluster.sh stop $(RUN)/pg

clean:
	rm -rf $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
