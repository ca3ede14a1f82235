#!/usr/bin/env bash
# The layer check itself: small source trees with and without an include up
# the layer order, a folder circle, a forbidden include or an include spelled
# to slip past the check, each with the verdict and the line the check must
# give, and the real tree at ROOT, which must pass.
set -uo pipefail
CHECK="${1:?usage: check_layers_test.sh CHECK_SCRIPT ROOT}"
ROOT="${2:?usage: check_layers_test.sh CHECK_SCRIPT ROOT}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Qt's widget module as the small trees see it: a few of its headers.
mkdir -p "$work/qt/QtWidgets"
touch "$work/qt/QtWidgets/QWidget" "$work/qt/QtWidgets/QMessageBox" "$work/qt/QtWidgets/QApplication"

# One case: a name, the expected exit status, a text the output must hold
# (empty: anything), then the files as "path:include,include,...".  A path
# is under src/ unless it starts with tests/; an include is written quoted,
# in angle brackets when it starts with "<", and as it stands (a whole line)
# when it starts with "!".
run_case() {
  local name="$1" want="$2" text="$3"
  shift 3
  local tree="$work/$name"
  mkdir -p "$tree/src"
  local spec path incs inc
  for spec in "$@"; do
    path="${spec%%:*}"
    incs="${spec#*:}"
    case "$path" in tests/*) ;; *) path="src/$path" ;; esac
    mkdir -p "$tree/$(dirname "$path")"
    : > "$tree/$path"
    IFS=, read -ra list <<< "$incs"
    for inc in "${list[@]}"; do
      case "$inc" in
        "") ;;
        "<"*) echo "#include $inc" >> "$tree/$path" ;;
        "!"*) echo "${inc#!}" >> "$tree/$path" ;;
        *) echo "#include \"$inc\"" >> "$tree/$path" ;;
      esac
    done
  done
  local out rc
  out=$(QT_WIDGETS_INCLUDE="$work/qt/QtWidgets" bash "$CHECK" "$tree" 2>&1)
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
  "console/hostmode/HmEngine.h:console/common/Types.h,foundation/MyCrc.h,<QString>,<cstdint>" \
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

# An upward include however it is spelled: from the including file's
# folder, in angle brackets, with ".." inside a path from src/, with a
# comment inside the directive, with the digraph for "#".
run_case up_from_the_including_folder 1 'src/console/core/ConsoleCore.cpp includes "console/views/StatusPanels.h" as "../views/StatusPanels.h"' \
  "console/core/ConsoleCore.cpp:../views/StatusPanels.h" "console/views/StatusPanels.h:"
run_case up_in_angle_brackets 1 'src/console/core/ConsoleCore.cpp includes "console/views/StatusPanels.h" as <console/views/StatusPanels.h>' \
  "console/core/ConsoleCore.cpp:<console/views/StatusPanels.h>" "console/views/StatusPanels.h:"
run_case up_through_dot_dot_from_src 1 'src/console/core/ConsoleCore.cpp includes "console/views/StatusPanels.h" as "console/core/../views/StatusPanels.h"' \
  "console/core/ConsoleCore.cpp:console/core/../views/StatusPanels.h" "console/views/StatusPanels.h:"
run_case up_with_a_comment_in_the_directive 1 'src/console/core/ConsoleCore.cpp includes "console/views/StatusPanels.h"' \
  'console/core/ConsoleCore.cpp:!#/**/include /* x */ "./../views/StatusPanels.h"' "console/views/StatusPanels.h:"
run_case up_by_the_digraph 1 'src/console/core/ConsoleCore.cpp includes "console/views/StatusPanels.h"' \
  'console/core/ConsoleCore.cpp:!%:include "console/views/StatusPanels.h"' "console/views/StatusPanels.h:"
run_case down_from_the_including_folder 0 "" \
  "console/views/Cmd.cpp:Cmd.h,../core/ConsoleCore.h,<console/peer/ConState.h>,./Cmd.h" "console/views/Cmd.h:" \
  "console/core/ConsoleCore.h:" "console/peer/ConState.h:"

# Includes the check cannot place fail rather than drop out.
run_case a_quoted_include_of_no_file 1 'src/console/core/ConsoleCore.cpp includes "console/views/Gone.h" (no such file)' \
  "console/core/ConsoleCore.cpp:console/views/Gone.h"
run_case a_bare_name_of_no_file_beside 1 'src/console/core/ConsoleCore.cpp includes "StatusPanels.h" (no such file)' \
  "console/core/ConsoleCore.cpp:StatusPanels.h" "console/views/StatusPanels.h:"
run_case an_angle_include_of_no_project_file 1 'src/console/core/ConsoleCore.cpp includes <console/views/Gone.h> (no such file)' \
  "console/core/ConsoleCore.cpp:<console/views/Gone.h>"
run_case through_a_folder_that_is_not_there 1 '(no such file)' \
  "console/core/ConsoleCore.cpp:nothere/../../views/StatusPanels.h" "console/views/StatusPanels.h:"
run_case an_include_out_of_src 1 'src/console/core/ConsoleCore.cpp includes "../../../tests/support/Rig.h" (tests/support/Rig.h is outside src/)' \
  "console/core/ConsoleCore.cpp:../../../tests/support/Rig.h" "tests/support/Rig.h:"
run_case an_include_by_a_macro 1 'src/console/core/ConsoleCore.cpp: #include VIEW (a form the check cannot read)' \
  'console/core/ConsoleCore.cpp:!#define VIEW "console/views/StatusPanels.h",!#include VIEW' "console/views/StatusPanels.h:"

run_case up_from_a_file_of_another_ending 1 'src/console/core/Parts.inc includes "console/views/StatusPanels.h" as "../views/StatusPanels.h"' \
  "console/core/ConsoleCore.cpp:Parts.inc" "console/core/Parts.inc:../views/StatusPanels.h" "console/views/StatusPanels.h:"

# Widgets of the platform and of Qt, and headers that carry one in.
run_case logic_includes_the_rich_view 1 'src/console/peer/Macros.cpp includes "platform/RichView.h" (a widget of the platform)' \
  "console/peer/Macros.cpp:platform/RichView.h" "platform/RichView.h:"
run_case logic_includes_the_notices 1 'src/console/core/ConsoleCore.cpp includes "platform/SmartMsgBox.h" (a widget of the platform)' \
  "console/core/ConsoleCore.cpp:platform/SmartMsgBox.h" "platform/SmartMsgBox.h:"
run_case logic_includes_a_qt_widget 1 "src/config/ale/AleSetup.cpp includes <QMessageBox> (of Qt's widget module)" \
  "config/ale/AleSetup.cpp:<QMessageBox>,<QString>"
run_case logic_includes_a_qt_widget_by_its_module 1 "src/config/ale/AleTransfer.cpp includes <QtWidgets/QApplication>" \
  "config/ale/AleTransfer.cpp:<QtWidgets/QApplication>"
run_case logic_includes_a_header_carrying_a_widget 1 'src/console/hostmode/HmHost.h includes "console/common/Look.h" (through src/console/common/Look.h including "platform/RichView.h")' \
  "console/hostmode/HmHost.h:console/common/Look.h" "console/common/Look.h:platform/RichView.h" "platform/RichView.h:"
run_case logic_includes_a_header_carrying_a_qt_widget 1 'src/console/core/ConsoleCore.h includes "foundation/MyTools.h" (through src/foundation/MyTools.h including <QWidget>)' \
  "console/core/ConsoleCore.h:foundation/MyTools.h" "foundation/MyTools.h:<QWidget>"
run_case logic_includes_a_file_carrying_a_widget 1 'src/console/peer/Macros.cpp includes "../../foundation/Look.inc" (through src/foundation/Look.inc including <QWidget>)' \
  "console/peer/Macros.cpp:../../foundation/Look.inc" "foundation/Look.inc:<QWidget>"
run_case widgets_only_in_the_widget_parts 0 "" \
  "console/hostmode/HmHost.h:foundation/RvStyles.h,<QString>" "foundation/RvStyles.h:" \
  "foundation/MyRvTools.h:foundation/RvStyles.h" \
  "foundation/MyRvTools.cpp:foundation/MyRvTools.h,platform/RichView.h,<QWidget>" "platform/RichView.h:<QWidget>" \
  "platform/Platform.h:platform/Runtime.h" "platform/Platform.cpp:platform/Platform.h,<QMessageBox>" "platform/Runtime.h:" \
  "foundation/controls/MyPanel.cpp:platform/Drawing.h,platform/Platform.h" "platform/Drawing.h:" \
  "console/window/MainLog.cpp:platform/RichView.h,platform/SmartMsgBox.h,<QMessageBox>" "platform/SmartMsgBox.h:"

# The widget parts of platform/ and foundation/: not for the window-free
# logic, nor for the window-free parts of the two folders, even for a header
# that holds nothing of a widget itself.
run_case logic_includes_a_view_helper 1 'src/console/hostmode/HmHost.h includes "foundation/MyRvTools.h" (a view helper of the foundation)' \
  "console/hostmode/HmHost.h:foundation/MyRvTools.h" "foundation/MyRvTools.h:"
run_case the_core_includes_the_boxes 1 'src/console/core/ConsoleCore.cpp includes "platform/Platform.h" (a widget of the platform)' \
  "console/core/ConsoleCore.cpp:platform/Platform.h" "platform/Platform.h:platform/Runtime.h" "platform/Runtime.h:"
run_case window_free_foundation_includes_drawing 1 'src/foundation/MyTools.h includes "platform/Drawing.h" (a widget of the platform)' \
  "foundation/MyTools.h:platform/Drawing.h" "platform/Drawing.h:"
run_case window_free_platform_includes_the_boxes 1 'src/platform/IniFile.cpp includes "platform/Platform.h" (a widget of the platform)' \
  "platform/IniFile.cpp:platform/Platform.h" "platform/Platform.h:"
run_case window_free_platform_includes_a_qt_widget 1 'src/platform/Cp1252.cpp includes <QWidget> (of Qt'"'"'s widget module)' \
  "platform/Cp1252.cpp:<QWidget>"
# The build's widget parts and the check's are one list.
BREN_WIDGET_PARTS="platform/Drawing platform/Platform platform/RichView platform/SmartMsgBox foundation/MyRvTools" \
  run_case the_build_names_other_widget_parts 1 'only in the check: foundation/MyKeyboardCtrl' \
  "platform/Colors.h:"
BREN_WIDGET_PARTS="foundation/MyRvTools platform/Drawing platform/Platform platform/RichView platform/SmartMsgBox foundation/MyKeyboardCtrl" \
  run_case the_build_names_the_same_widget_parts 0 "" \
  "platform/Colors.h:"

# The transports and the windows' list by other spellings, and from tests.
run_case transport_from_the_including_folder 1 "src/console/core/ConsoleCore.cpp" \
  "console/core/ConsoleCore.cpp:../hostmode/KvxSerial.h" "console/hostmode/KvxSerial.h:"
run_case transport_named_by_a_test 1 "tests/console/core/ConsoleCore_test.cpp" \
  "tests/console/core/ConsoleCore_test.cpp:<console/hostmode/KvxTelnet.h>" "console/hostmode/KvxTelnet.h:"
run_case transports_in_their_own_test 0 "" \
  "tests/console/hostmode/KvxLink_test.cpp:console/hostmode/KvxSerial.h,console/hostmode/KvxTelnet.h,support/Rig.h" \
  "tests/support/Rig.h:" "console/hostmode/KvxSerial.h:" "console/hostmode/KvxTelnet.h:"
run_case forms_by_a_relative_path 1 "src/console/window/MainLog.cpp" \
  "console/window/MainLog.cpp:./Forms.h" "console/window/Forms.h:"

out=$(bash "$CHECK" "$ROOT" 2>&1)
if [ $? -ne 0 ]; then
  echo "FAIL the source tree breaks the layers:"; echo "$out" | sed 's/^/  /'; failures=$((failures + 1))
else
  echo "ok   the source tree"
fi
exit $((failures > 0))
