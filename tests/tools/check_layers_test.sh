#!/usr/bin/env bash
# The layer check itself: small source trees with and without an include up
# the layer order, a folder circle or a forbidden include, each with the
# verdict and the line the check must give, and the real tree at ROOT, which
# must pass.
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

# Upward and downward includes across the declared order.
run_case the_core_includes_a_view 1 'src/console/core/ConsoleCore.cpp includes "console/views/StatusPanels.h"' \
  "console/core/ConsoleCore.cpp:console/views/StatusPanels.h" "console/views/StatusPanels.h:"
run_case logic_includes_a_control 1 'src/console/peer/AleStatus.h includes "foundation/controls/GlowPaint.h"' \
  "console/peer/AleStatus.h:foundation/controls/GlowPaint.h" "foundation/controls/GlowPaint.h:"
run_case settings_record_includes_its_window 1 'src/config/Settings.cpp includes "config/window/Setup.h"' \
  "config/Settings.cpp:config/window/Setup.h" "config/window/Setup.h:"
run_case platform_includes_foundation 1 'src/platform/Colors.h includes "foundation/MyTools.h"' \
  "platform/Colors.h:foundation/MyTools.h" "foundation/MyTools.h:"
run_case includes_down_the_order 0 "" \
  "console/window/Main.cpp:console/window/Main.h,console/views/Cmd.h,console/core/ConsoleCore.h,config/window/Setup.h" \
  "console/window/Main.h:" "console/views/Cmd.h:console/core/ConsoleCore.h,foundation/controls/MyButton.h" \
  "console/core/ConsoleCore.h:console/peer/ConState.h,console/session/KvxSession.h,config/Settings.h" \
  "console/peer/ConState.h:console/hostmode/HmEngine.h,console/common/Types.h" \
  "console/session/KvxSession.h:config/ale/AleSetup.h,console/hostmode/HmEngine.h" \
  "console/hostmode/HmEngine.h:console/common/Types.h,foundation/MyCrc.h,support/Rig.h" \
  "console/common/Types.h:platform/Cp1252.h" "config/Settings.h:platform/IniFile.h" "config/ale/AleSetup.h:" \
  "config/window/Setup.h:config/Settings.h,config/ale/AleSetup.h,foundation/controls/MyButton.h" \
  "foundation/controls/MyButton.h:foundation/MyTools.h" "foundation/MyTools.h:platform/Colors.h" \
  "foundation/MyCrc.h:" "platform/Colors.h:" "platform/Cp1252.h:" "platform/IniFile.h:"
run_case one_layer_one_way 0 "" \
  "console/session/KvxSession.cpp:console/peer/ConState.h" "console/peer/ConState.h:" \
  "config/ale/AleSetup.cpp:config/Settings.h,console/hostmode/HmFrame.h" "config/Settings.h:" "console/hostmode/HmFrame.h:"
run_case a_folder_out_of_the_order 1 "src/console/extra" \
  "console/extra/Thing.h:console/common/Types.h" "console/common/Types.h:"

# Circles: within one layer (where no include goes up), and across layers.
run_case two_folders_of_a_layer_in_a_circle 1 "console/peer -> console/session -> console/peer" \
  "console/peer/ConState.h:console/session/KvxSession.h" "console/session/KvxSession.h:console/peer/ConState.h"
run_case circle_through_a_cpp_file 1 "config -> config/ale -> config" \
  "config/Settings.h:" "config/ale/AleSetup.h:" "config/ale/AleSetup.cpp:config/ale/AleSetup.h,config/Settings.h" \
  "config/Settings.cpp:config/Settings.h,config/ale/AleSetup.h"
run_case three_folders_of_a_layer_in_a_circle 1 "config -> config/ale -> console/hostmode -> config" \
  "config/Settings.h:config/ale/AleSetup.h" "config/ale/AleSetup.h:console/hostmode/HmFrame.h" \
  "console/hostmode/HmFrame.h:config/Settings.h"
run_case circle_across_layers 1 "console/core -> console/views -> console/core" \
  "console/core/ConsoleCore.cpp:console/views/Cmd.h" "console/views/Cmd.h:" \
  "console/views/Cmd.cpp:console/core/ConsoleCore.h" "console/core/ConsoleCore.h:"

# The windows' list, the main window and the transports.
run_case forms_in_the_program_entry 0 "" \
  "console/window/ProgramEntry.cpp:console/window/Forms.h,console/window/Main.h" "console/window/Forms.h:" \
  "console/window/Main.h:"
run_case forms_outside_the_program_entry 1 "src/console/window/MainLog.cpp" \
  "console/window/MainLog.cpp:console/window/Forms.h" "console/window/Forms.h:"
run_case forms_by_its_bare_name 1 "src/console/window/Main.cpp" \
  "console/window/Main.cpp:Forms.h" "console/window/Forms.h:"
run_case main_window_from_a_small_window 1 "src/console/views/Info.cpp" \
  "console/views/Info.cpp:console/window/Main.h" "console/window/Main.h:"
run_case main_window_from_the_settings_window 1 "src/config/window/Setup.cpp" \
  "config/window/Setup.cpp:console/window/MainPeer.h" "console/window/MainPeer.h:"
run_case main_window_from_the_core 1 "src/console/core/ConsoleCore.h" \
  "console/core/ConsoleCore.h:console/window/Main.h" "console/window/Main.h:"
run_case transports_in_the_link_factory 0 "" \
  "console/hostmode/KvxLink.cpp:console/hostmode/KvxSerial.h,console/hostmode/KvxTelnet.h" \
  "console/hostmode/KvxSerial.h:" "console/hostmode/KvxTelnet.h:"
run_case transport_named_by_the_core 1 "src/console/core/ConsoleCore.cpp" \
  "console/core/ConsoleCore.cpp:console/hostmode/KvxSerial.h" "console/hostmode/KvxSerial.h:"
run_case transport_by_its_bare_name 1 "src/console/hostmode/HmEngine.cpp" \
  "console/hostmode/HmEngine.cpp:KvxTelnet.h" "console/hostmode/KvxTelnet.h:"

out=$(bash "$CHECK" "$ROOT" 2>&1)
if [ $? -ne 0 ]; then
  echo "FAIL the source tree breaks the layers:"; echo "$out" | sed 's/^/  /'; failures=$((failures + 1))
else
  echo "ok   the source tree"
fi
exit $((failures > 0))
