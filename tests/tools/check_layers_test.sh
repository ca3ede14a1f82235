#!/usr/bin/env bash
# The layer check itself: small source trees with and without a folder
# circle or a forbidden include, each with the verdict and the line the
# check must give, and the real tree at ROOT, which must pass.
set -uo pipefail
CHECK="${1:?usage: check_layers_test.sh CHECK_SCRIPT ROOT}"
ROOT="${2:?usage: check_layers_test.sh CHECK_SCRIPT ROOT}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# One case: a name, the expected exit status, a text the output must hold
# (empty: anything), then the files as "path:include,include,...".
run_case() {
  local name="$1" want="$2" text="$3"
  shift 3
  local tree="$work/$name"
  mkdir -p "$tree/src"
  local spec path incs inc
  for spec in "$@"; do
    path="${spec%%:*}"
    incs="${spec#*:}"
    mkdir -p "$tree/src/$(dirname "$path")"
    : > "$tree/src/$path"
    IFS=, read -ra list <<< "$incs"
    for inc in "${list[@]}"; do
      [ -n "$inc" ] && echo "#include \"$inc\"" >> "$tree/src/$path"
    done
  done
  local out rc
  out=$(bash "$CHECK" "$tree" 2>&1)
  rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "FAIL $name: exit $rc, expected $want"; echo "$out" | sed 's/^/  /'; failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<< "$out"; then
    echo "FAIL $name: output lacks \"$text\""; echo "$out" | sed 's/^/  /'; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

run_case two_folders_in_a_circle 1 "a -> b -> a" \
  "a/A.h:b/B.h" "b/B.h:a/A.h"
run_case circle_through_a_cpp_file 1 "a -> b -> a" \
  "a/A.h:" "b/B.h:" "b/B.cpp:b/B.h,a/A.h" "a/A.cpp:a/A.h,b/B.h"
run_case three_folders_in_a_circle 1 "a -> b -> c -> a" \
  "a/A.h:b/B.h" "b/B.h:c/C.h" "c/C.h:a/A.h"
run_case parent_and_child_folder_in_a_circle 1 "console -> console/views -> console" \
  "console/Main.cpp:console/views/Cmd.h" "console/views/Cmd.h:" "console/views/Cmd.cpp:console/MainPeer.h" \
  "console/MainPeer.h:"
run_case layers_without_a_circle 0 "" \
  "a/A.h:b/B.h,c/C.h,A2.h" "a/A2.h:a/A.h" "b/B.h:c/C.h" "c/C.h:" "a/A.cpp:a/A.h,support/Rig.h"
run_case forms_in_the_program_entry 0 "" \
  "console/ProgramEntry.cpp:console/Forms.h,console/Main.h" "console/Forms.h:" "console/Main.h:"
run_case forms_outside_the_program_entry 1 "src/console/MainLog.cpp" \
  "console/MainLog.cpp:console/Forms.h" "console/Forms.h:"
run_case main_window_from_a_small_window 1 "src/console/views/Info.cpp" \
  "console/views/Info.cpp:console/Main.h" "console/Main.h:"
run_case main_window_from_the_core 1 "src/console/core/Types.h" \
  "console/core/Types.h:console/Main.h" "console/Main.h:"
run_case main_window_from_the_configuration 1 "src/config/ale/AleSetup.cpp" \
  "config/ale/AleSetup.cpp:console/Main.h" "console/Main.h:"

out=$(bash "$CHECK" "$ROOT" 2>&1)
if [ $? -ne 0 ]; then
  echo "FAIL the source tree breaks the layers:"; echo "$out" | sed 's/^/  /'; failures=$((failures + 1))
else
  echo "ok   the source tree"
fi
exit $((failures > 0))
