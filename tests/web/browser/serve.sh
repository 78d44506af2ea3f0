# A loopback web server for the browser tests, sourced by them:
#   serve DIR   serves DIR on a free port of 127.0.0.1 until the test's shell exits, and sets
#               url to its address once it answers.
serve() {
  local port
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server --bind 127.0.0.1 --directory "$1" "$port" >"$1.server.log" 2>&1 &
  served=$!
  trap 'kill $served 2>/dev/null || true' EXIT
  url="http://127.0.0.1:$port/"
  for _ in $(seq 50); do
    if python3 -c "import urllib.request; urllib.request.urlopen('$url')" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  echo "the loopback server did not answer at $url" >&2
  return 1
}
