# A home of its own for every game or runner a shell test starts (the counterpart of
# tests/test_home.h), sourced by the test:
#   test_home DIR   makes DIR/home, DIR/config, DIR/data-home, DIR/pictures and DIR/runtime
#                   (owner only) and exports HOME and the XDG folders pointing at them.
test_home() {
  mkdir -p "$1/home" "$1/config" "$1/data-home" "$1/pictures" "$1/runtime"
  chmod 0700 "$1/runtime"
  export HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data-home" \
    XDG_PICTURES_DIR="$1/pictures" XDG_RUNTIME_DIR="$1/runtime"
}
