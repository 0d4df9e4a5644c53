# Entry points. `make run` and `make test` install what is missing first.
.PHONY: setup build run test package bench icons clean

setup:
	bash scripts/setup.sh

build: setup
	bash scripts/build.sh

run: build
	./build/velmorinth

test: build
	bash scripts/test.sh

package: setup
	bash scripts/package.sh

bench:
	bash scripts/setup.sh --bench
	bash bench/run.sh

icons:
	bash scripts/make-icons.sh

clean:
	rm -rf build ui/dist
