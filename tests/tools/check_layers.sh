#!/usr/bin/env bash
# The layers' include rules over the source tree at ROOT:
# - every folder under src/ has a place in the layer order below, and no
#   file includes a file of a folder higher up the order (the file and the
#   include are printed);
# - the window-free logic includes no widget and no window;
# - folders of one layer may include each other, but folders anywhere form
#   no circle (a folder's files including a file of another folder make an
#   edge; a circle of edges fails, and is printed);
# - only the program entry includes the windows' list (Forms.h), and no
#   folder outside the main window's reaches into it;
# - only the link factory (and the transports' own test) names the serial
#   and telnet transports.
# With --edges it prints the folder edges (with the number of includes
# behind each) before checking.
set -uo pipefail
ROOT="${1:?usage: check_layers.sh ROOT [--edges]}"
cd "$ROOT" || exit 2
status=0

# The layer order, lowest first; the folders on one line share a layer.
# A file may include files of its own layer and of the layers below it.
LAYERS=(
  "platform"
  "foundation"
  "foundation/controls"
  "console/common"
  "config config/ale console/hostmode"
  "console/session console/peer"
  "console/core"
  "console/views config/window"
  "console/window"
)
# The window-free logic sits above the program's own widgets in the order
# (it may use foundation), yet includes no widget nor window.
WINDOW_FREE="console/common config config/ale console/hostmode console/session console/peer console/core"
WIDGETS="foundation/controls console/views config/window console/window"
layer_of=$(for i in "${!LAYERS[@]}"; do
  for folder in ${LAYERS[$i]}; do echo "$folder $i"; done
done)

# Every quoted include of every file under src/ that names a file under
# src/, as "file folder included-folder include".  An include names its file
# from src/ ("console/hostmode/HmEngine.h"); one without a folder is a file
# beside the includer.  Includes of files that do not exist under src/
# (tests' own support files, system headers) are left out.
includes=$(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort | while read -r file; do
  from=$(dirname "${file#src/}")
  sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | while read -r inc; do
    case "$inc" in
      */*) to=$(dirname "$inc") ;;
      *) to="$from"; inc="$from/$inc" ;;
    esac
    [ -f "src/$inc" ] && echo "$file $from $to $inc"
  done
done)

edges=$(echo "$includes" | awk 'NF && $2 != $3 {print $2, $3}' | sort | uniq -c | awk '{print $2, $3, $1}')

if [ "${2:-}" = "--edges" ]; then
  echo "Folder edges under src/ (including folder -> included folder, includes):"
  echo "$edges" | awk 'NF {printf "  %s -> %s (%s)\n", $1, $2, $3}'
fi

# Folders that hold code but have no place in the order: a new folder is
# placed on purpose, not by accident.
unplaced=$(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sed -E 's|^src/||; s|/[^/]*$||' | sort -u |
           awk 'NR == FNR {layer[$1]; next} !($1 in layer)' <(echo "$layer_of") -)
if [ -n "$unplaced" ]; then
  echo "These folders have no place in the layer order (add them to LAYERS in $0):"
  echo "$unplaced" | sed 's|^|  src/|'; status=1
fi

# Every include that goes up the order.
upward=$(echo "$includes" | awk 'NR == FNR {layer[$1] = $2; next}
  NF && ($2 in layer) && ($3 in layer) && layer[$3] > layer[$2] {
    printf "  %s includes \"%s\" (%s is above %s)\n", $1, $4, $3, $2 }' <(echo "$layer_of") -)
if [ -n "$upward" ]; then
  echo "These includes go up the layer order:"; echo "$upward"; status=1
fi

# Every include of a widget or a window from the window-free logic.
widgets=$(echo "$includes" | awk -v free="$WINDOW_FREE" -v widgets="$WIDGETS" '
  BEGIN { n = split(free, f, " "); for (i = 1; i <= n; i++) isfree[f[i]]
          n = split(widgets, w, " "); for (i = 1; i <= n; i++) iswidget[w[i]] }
  NF && ($2 in isfree) && ($3 in iswidget) { printf "  %s includes \"%s\"\n", $1, $4 }')
if [ -n "$widgets" ]; then
  echo "These window-free files include a widget or a window:"; echo "$widgets"; status=1
fi

# Every circle of the folder graph, found by a depth-first walk: an edge
# back to a folder still on the walk's path closes a circle.
cycles=$(echo "$edges" | awk '
  NF { adj[$1] = adj[$1] " " $2; nodes[$1]; nodes[$2] }
  function walk(n,    list, k, i, j, m, first, path) {
    state[n] = 1; stack[++depth] = n
    k = split(adj[n], list, " ")
    for (i = 1; i <= k; i++) {
      if (state[list[i]] == 1) {
        # The circle from its first folder by name, so that it reads the
        # same however the walk met it.
        for (j = depth; stack[j] != list[i]; j--) {}
        first = j
        for (m = j; m <= depth; m++) if (stack[m] < stack[first]) first = m
        path = ""
        for (m = first; m <= depth; m++) path = path stack[m] " -> "
        for (m = j; m < first; m++) path = path stack[m] " -> "
        print path stack[first]
      } else if (state[list[i]] == 0) walk(list[i])
    }
    depth--; state[n] = 2
  }
  END { for (n in nodes) state[n] = 0; for (n in nodes) if (state[n] == 0) walk(n) }' | sort -u)
if [ -n "$cycles" ]; then
  echo "These folders include each other in a circle:"; echo "$cycles"; status=1
fi

# The windows' list is the program entry's alone.
forms=$(echo "$includes" | awk '$4 == "console/window/Forms.h" && $1 != "src/console/window/ProgramEntry.cpp" {print $1}' | sort -u)
if [ -n "$forms" ]; then
  echo "Only the program entry includes the windows' list (Forms.h); these files do too:"; echo "$forms"; status=1
fi
window=$(echo "$includes" | awk '$3 == "console/window" && $2 != "console/window" {print $1}' | sort -u)
if [ -n "$window" ]; then
  echo "These files include the main window's headers:"; echo "$window"; status=1
fi
# By its path from anywhere, or by its bare name from beside it.
transports=$({ grep -rlE '#include "console/hostmode/Kvx(Serial|Telnet)\.h"' src tests
               grep -rlE '#include "Kvx(Serial|Telnet)\.h"' src/console/hostmode; } 2>/dev/null | sort -u |
             grep -vE '^src/console/hostmode/Kvx(Serial|Telnet|Link)\.cpp$|^tests/console/hostmode/KvxLink_test\.cpp$')
if [ -n "$transports" ]; then
  echo "These files name a transport instead of the link interface:"; echo "$transports"; status=1
fi
exit $status
