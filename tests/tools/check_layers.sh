#!/usr/bin/env bash
# The layers' include rules over the source tree at ROOT:
# - folders under src/ include each other in no circle (a folder's files
#   including a file of another folder make an edge; a circle of edges
#   fails, and is printed);
# - only the program entry includes the windows' list (Forms.h), and the
#   small windows, the window-free folders and the configuration never
#   reach into the main window;
# - only the link factory (and the transports' own test) names the serial
#   and telnet transports.
# With --edges it prints the folder edges (with the number of includes
# behind each) before checking.
set -uo pipefail
ROOT="${1:?usage: check_layers.sh ROOT [--edges]}"
cd "$ROOT" || exit 2
status=0

# Folder edges from the quoted includes of every file under src/.  An
# include names its file from src/ ("console/hostmode/HmEngine.h"); one
# without a folder is a file beside the includer.  Includes of files that do
# not exist under src/ (tests' own support files) are no edge.
edges=$(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort | while read -r file; do
  from=$(dirname "${file#src/}")
  sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | while read -r inc; do
    case "$inc" in
      */*) to=$(dirname "$inc") ;;
      *) to="$from"; inc="$from/$inc" ;;
    esac
    [ "$to" != "$from" ] && [ -f "src/$inc" ] && echo "$from $to"
  done
done | sort | uniq -c | awk '{print $2, $3, $1}')

if [ "${2:-}" = "--edges" ]; then
  echo "Folder edges under src/ (including folder -> included folder, includes):"
  echo "$edges" | awk 'NF {printf "  %s -> %s (%s)\n", $1, $2, $3}'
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
forms=$(grep -rlE '#include "console/Forms\.h"' src 2>/dev/null | grep -vE '^src/console/ProgramEntry\.cpp$')
if [ -n "$forms" ]; then
  echo "Only the program entry includes the windows' list (Forms.h); these files do too:"; echo "$forms"; status=1
fi
folders=()
for d in src/platform src/foundation src/config src/console/core src/console/app src/console/hostmode src/console/session \
         src/console/peer src/console/views; do
  [ -d "$d" ] && folders+=("$d")
done
window=""
[ ${#folders[@]} -gt 0 ] && window=$(grep -rlE '#include "console/(Main[A-Za-z]*|Forms)\.h"' "${folders[@]}")
if [ -n "$window" ]; then
  echo "These files include the main window's headers:"; echo "$window"; status=1
fi
transports=$(grep -rlE '#include "console/hostmode/Kvx(Serial|Telnet)\.h"' src tests 2>/dev/null |
             grep -vE '^src/console/hostmode/Kvx(Serial|Telnet|Link)\.cpp$|^tests/console/hostmode/KvxLink_test\.cpp$')
if [ -n "$transports" ]; then
  echo "These files name a transport instead of the link interface:"; echo "$transports"; status=1
fi
exit $status
