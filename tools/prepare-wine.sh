#!/usr/bin/env bash
# Readies wine for the tests of the Windows programs (tests/windows_programs_test):
# installs it, makes sure 32-bit x86 code can run, creates the wine prefix in
# build-wine/prefix and writes the launchers build-wine/run-win64 and
# build-wine/run-win32, which run a given .exe in that prefix. The tests skip a
# program whose launcher is missing; this script says why it wrote none.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$PWD/build-wine
prefix=$dir/prefix
mkdir -p "$dir"
rm -f "$dir/run-win64" "$dir/run-win32"

if ! tools/ensure-packages.sh wine; then
  echo "wine cannot be installed here: the Windows programs are not run in the tests"
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

# Some kernels (virtual machines among them) run no 32-bit x86 programs,
# wine's 32-bit loader included; qemu-user then runs them, registered with the
# kernel as the interpreter of 32-bit x86 ELF files.
i386_runs() { /usr/lib/wine/wine --version >/dev/null 2>&1; }
use_qemu_for_i386() {
  local binfmt=/proc/sys/fs/binfmt_misc
  [[ -e $binfmt/register ]] || "${sudo_cmd[@]}" mount -t binfmt_misc binfmt_misc "$binfmt"
  [[ -e $binfmt/qemu-i386 ]] && return 0
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':qemu-i386:M::%s:%s:/usr/bin/qemu-i386:F' "$magic" "$mask" | "${sudo_cmd[@]}" tee "$binfmt/register" >/dev/null
}
i386_ok=true
if ! i386_runs; then
  echo "This kernel runs no 32-bit x86 programs: running them through qemu-i386"
  use_qemu_for_i386 || true
  if ! i386_runs; then
    echo "32-bit x86 programs cannot run here: build-win32/qorv-server.exe is not run in the tests"
    i386_ok=false
  fi
fi

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# A 64-bit prefix that also runs 32-bit programs (its syswow64 half is filled
# only where 32-bit code ran while it was made).
if [[ ! -f $prefix/system.reg ]] || { $i386_ok && [[ ! -f $prefix/drive_c/windows/syswow64/kernel32.dll ]]; }; then
  start=$SECONDS
  rm -rf "$prefix"
  /usr/lib/wine/wine64 wineboot --init
  /usr/lib/wine/wineserver -w
  echo "wine prefix made in $((SECONDS - start)) s"
fi

# The launchers keep wine's error reports (a fault it cannot handle, a failed
# call into the host): they go to the error output, which the test log shows
# when a program stops answering.
write_launcher() {
  local name=$1 loader=$2
  cat >"$dir/$name" <<EOF
#!/bin/sh
# Runs the given .exe under wine: $dir/$name program.exe [arguments]
# (written by tools/prepare-wine.sh). Arguments are passed as UTF-8.
export WINEPREFIX='$prefix' WINEDEBUG=-all,err+all,err-winediag,err-systray WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C.UTF-8
exec $loader "\$@"
EOF
  chmod +x "$dir/$name"
}
write_launcher run-win64 /usr/lib/wine/wine64
if $i386_ok; then write_launcher run-win32 /usr/lib/wine/wine; fi
