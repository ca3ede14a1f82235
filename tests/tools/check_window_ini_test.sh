#!/usr/bin/env bash
# Shows check_window_ini.sh passing a clean tree and failing on each way a
# window file can reach the INI class: a direct include, one through a
# header of a lower layer (spelled with ".."), one through a header beside
# the window file, and the class named without its header.
#
# usage: check_window_ini_test.sh <check_window_ini.sh>
set -u
check=${1:?usage: check_window_ini_test.sh <check_window_ini.sh>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with the two window folders, the INI header and a lower header.
fresh() {
  rm -rf "$work/src"
  mkdir -p "$work/src/config/window" "$work/src/console/window" "$work/src/platform" "$work/src/config"
  : >"$work/src/platform/IniFile.h"
  echo '#include "platform/IniFile.h"' >"$work/src/config/Store.h"
  echo '#include <QWidget>' >"$work/src/config/window/Setup.h"
  printf '#include "config/window/Setup.h"\n#include <QString>\n' >"$work/src/console/window/Main.cpp"
}

expect() {  # name, wanted exit status
  local name=$1 want=$2 got
  bash "$check" "$work" >"$work/out" 2>&1
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL $name: exit $got, wanted $want"
    cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

fresh
expect "a clean tree" 0

fresh
echo '#include "platform/IniFile.h"' >>"$work/src/console/window/Main.cpp"
expect "a direct include" 1

fresh
echo '#include "../Store.h"' >>"$work/src/config/window/Setup.h"
expect "through a lower header, spelled with .." 1

fresh
echo '#include "Helper.h"' >>"$work/src/console/window/Main.cpp"
echo '#include <platform/IniFile.h>' >"$work/src/console/window/Helper.h"
expect "through a header beside it, in angle brackets" 1

fresh
echo 'namespace platform { class TIniFile; }' >>"$work/src/config/window/Setup.h"
expect "the class named without its header" 1

[ "$failures" -eq 0 ]
