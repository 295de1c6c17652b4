# Sourced by the load scripts: start_program PROGRAM DATA WEBROOT CONSOLE
# starts the program on a free port without a browser, waits until it
# serves, and sets pid and port; it ends the script when the program does
# not start.
start_program() {
  "$1" 0 "$2" "$3" --no-browser >"$4" &
  pid=$!
  for _ in $(seq 100); do
    grep -q "关闭本窗口即退出程序" "$4" && break
    sleep 0.1
  done
  port=$(sed -n 's|.*服务已启动：http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$4" | head -1)
  [[ -n $port ]] || { echo "the program did not start:" >&2; cat "$4" >&2; exit 1; }
}
