// kulo01-sim-fixture: writes the runner's fixture field (the built data with a floor between
// two walls as its collision mesh) into DIR/data, so that a runner that cannot start programs
// of its own (the WebAssembly one, under Node) is held to the golden trace of that field.
//   kulo01-sim-fixture DIR BUILT_DATA_DIR
#include <cstdio>

#include "app/sim/field_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kulo01-sim-fixture DIR BUILT_DATA_DIR\n");
    return 2;
  }
  if (!MakeFixtureData(argv[1], argv[2])) {
    std::fprintf(stderr, "kulo01-sim-fixture: cannot make %s/data from %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
