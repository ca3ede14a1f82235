#!/usr/bin/env bash
# The layers' include rules over the source tree at ROOT:
# - every include is read however it is spelled: quoted or in angle
#   brackets, with "." and ".." in its path, found beside the including file
#   or from src/ as the compiler finds it; an include of a project file that
#   names no file under src/, one that reaches out of src/ and one whose
#   form the check cannot read (a macro) fail;
# - every folder under src/ has a place in the layer order below, and no
#   file includes a file of a folder higher up the order (the file and the
#   include are printed);
# - the window-free logic and the window-free parts of platform/ and
#   foundation/ include no widget and no window: no header of a widget
#   folder, none of the widget parts of platform/ and foundation/, no header
#   of Qt's widget module, and no header that includes one of these (the
#   build refuses Qt's widgets there too; this check also sees the project's
#   own widget headers);
# - the widget parts of platform/ and foundation/ named here are the
#   build's (BREN_WIDGET_PARTS of CMakeLists.txt, which CTest hands in as
#   $BREN_WIDGET_PARTS): a difference fails;
# - folders of one layer may include each other, but folders anywhere form
#   no circle (a folder's files including a file of another folder make an
#   edge; a circle of edges fails, and is printed);
# - only the program entry includes the windows' list (Forms.h), and no
#   folder outside the main window's reaches into it;
# - only the link factory (and the transports' own test) names the serial
#   and telnet transports.
# With --edges it prints the folder edges (with the number of includes
# behind each) before checking.
# Qt's widget headers are the files of its QtWidgets include folder
# ($QT_WIDGETS_INCLUDE, else the usual system places).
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
# The widget parts of platform/ and foundation/ (a header and its source by
# one name): the widget libraries of the two folders.  The other files of
# the two folders are window-free.
WIDGET_PARTS="platform/Drawing platform/Platform platform/RichView platform/SmartMsgBox
              foundation/MyKeyboardCtrl foundation/MyRvTools"
# The build's list (CMakeLists.txt) must be this one.
if [ -n "${BREN_WIDGET_PARTS:-}" ]; then
  ours=$(echo $WIDGET_PARTS | tr ' ' '\n' | sort)
  build=$(echo $BREN_WIDGET_PARTS | tr ' ' '\n' | sort)
  if [ "$ours" != "$build" ]; then
    echo "The widget parts of platform/ and foundation/ differ between the build and this check:"
    diff <(echo "$build") <(echo "$ours") | sed -n 's/^< /  only in the build: /p; s/^> /  only in the check: /p'
    status=1
  fi
fi
layer_of=$(for i in "${!LAYERS[@]}"; do
  for folder in ${LAYERS[$i]}; do echo "$folder $i"; done
done)

qt_widgets_dir="${QT_WIDGETS_INCLUDE:-}"
if [ -z "$qt_widgets_dir" ]; then
  for d in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets; do
    [ -d "$d" ] && { qt_widgets_dir="$d"; break; }
  done
fi
qt_widgets=$( [ -n "$qt_widgets_dir" ] && [ -d "$qt_widgets_dir" ] && ls "$qt_widgets_dir")

# Every include of every file under src/ (and, for the transports, of the
# sources under tests/ and bench/), resolved as the compiler does: a quoted include first beside
# its file, then from the include folders (src/, and tests/ for the tests);
# an angle-bracket include from the include folders only.  A path is walked
# name by name, so "x/../y" needs the folder x.  Lines, tab-separated:
#   file  kind  spelling  resolved
# kind: "q" or "a"; "?" for an include the check cannot read.  resolved: the
# file from ROOT, empty when no file of the tree is meant.
scan_dirs=$(for d in src tests bench; do [ -d "$d" ] && echo "$d"; done)
# shellcheck disable=SC2086
resolved=$( { find $scan_dirs \( -type d -printf 'd %p\n' \) -o \( -type f -printf 'f %p\n' \)
              echo "--"
              # Every file under src/, whatever its ending: any of them can be included.
              { find src -type f; [ -d tests ] && find tests -type f \( -name '*.h' -o -name '*.cpp' \)
                [ -d bench ] && find bench -type f \( -name '*.h' -o -name '*.cpp' \); } | sort | while read -r file; do
                awk -v file="$file" '
                  { line = $0
                    # Comments within the line stand for a blank to the compiler.
                    while (match(line, /\/\*/)) {
                      rest = substr(line, RSTART + 2)
                      if (!match(rest, /\*\//)) { line = substr(line, 1, RSTART - 1); break }
                      line = substr(line, 1, index(line, "/*") - 1) " " substr(rest, RSTART + 2)
                    }
                    sub(/\/\/.*/, "", line)
                    if (line !~ /^[ \t]*(#|%:)[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)/) next
                    sub(/^[ \t]*(#|%:)[ \t]*(include_next|include|import)[ \t]*/, "", line)
                    if (match(line, /^"[^"]+"/)) print file "\tq\t" substr(line, 2, RLENGTH - 2)
                    else if (match(line, /^<[^>]+>/)) print file "\ta\t" substr(line, 2, RLENGTH - 2)
                    else print file "\t?\t" line
                  }' "$file"
              done; } | awk -F'\t' '
  function walk(path,    n, parts, i, m, out, j, built) {
    n = split(path, parts, "/"); m = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") { if (m == 0) return ""; m--; continue }
      out[++m] = parts[i]
      if (i < n) {
        built = out[1]; for (j = 2; j <= m; j++) built = built "/" out[j]
        if (!(built in isdir)) return ""
      }
    }
    if (m == 0) return ""
    built = out[1]; for (j = 2; j <= m; j++) built = built "/" out[j]
    return (built in isfile) ? built : ""
  }
  !started && $0 == "--" { started = 1; next }
  !started { kind = substr($0, 1, 1); p = substr($0, 3); if (kind == "d") isdir[p]; else isfile[p]; next }
  {
    file = $1; kind = $2; inc = $3; found = ""
    dir = file; sub(/\/[^\/]*$/, "", dir)
    top = file; sub(/\/.*/, "", top)
    if (kind == "q") found = walk(dir "/" inc)
    if (kind != "?" && found == "") found = walk("src/" inc)
    if (kind != "?" && found == "" && top != "src") found = walk(top "/" inc)
    print file "\t" kind "\t" inc "\t" found
  }')

# The includes of files under src/ that the check cannot place: no file
# under src/ meant by a quoted include or an angle-bracket one that starts
# with a folder of src/, a file outside src/, a form it cannot read.
src_tops=$(find src -mindepth 1 -maxdepth 1 -type d -printf '%f\n')
unresolved=$(echo "$resolved" | awk -F'\t' -v tops="$src_tops" '
  BEGIN { n = split(tops, t, "\n"); for (i = 1; i <= n; i++) istop[t[i]] }
  $1 !~ /^src\// { next }
  $2 == "?" { printf "  %s: #include %s (a form the check cannot read)\n", $1, $3; next }
  $4 != "" && $4 !~ /^src\// { printf "  %s includes \"%s\" (%s is outside src/)\n", $1, $3, $4; next }
  $4 != "" { next }
  $2 == "q" { printf "  %s includes \"%s\" (no such file)\n", $1, $3; next }
  { first = $3; sub(/\/.*/, "", first)
    if ((first in istop) && $3 ~ /\//) printf "  %s includes <%s> (no such file)\n", $1, $3 }')
if [ -n "$unresolved" ]; then
  echo "These includes name no file of the source tree, or one outside src/:"; echo "$unresolved"; status=1
fi

spell() { awk -F'\t' '{ s = ($2 == "a") ? "<" $3 ">" : "\"" $3 "\""; print $1, $4, s }'; }

# Every include of a file under src/ by a file under src/ that resolves to a
# file under src/, as "file folder included-folder include spelling", the
# include named from src/ ("console/hostmode/HmEngine.h").
includes=$(echo "$resolved" | awk -F'\t' '$1 ~ /^src\// && $4 ~ /^src\// {
  from = substr($1, 5); sub(/\/[^\/]*$/, "", from)
  inc = substr($4, 5); to = inc; sub(/\/[^\/]*$/, "", to)
  s = ($2 == "a") ? "<" $3 ">" : "\"" $3 "\""
  if (s == "\"" inc "\"") s = ""; else s = " " s
  print $1, from, to, inc, s }')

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
    s = $5; for (i = 6; i <= NF; i++) s = s " " $i
    printf "  %s includes \"%s\"%s (%s is above %s)\n", $1, $4, (s == "" ? "" : " as " s), $3, $2 }' <(echo "$layer_of") -)
if [ -n "$upward" ]; then
  echo "These includes go up the layer order:"; echo "$upward"; status=1
fi

# Widget headers: the files of the widget folders, the widget parts of
# platform/ and foundation/, and every file under src/ but a .cpp that
# includes a widget header or one of Qt's (found again and again until no
# header is added).  Then every include of one from the window-free logic
# and from the window-free parts of platform/ and foundation/.
widgets=$(echo "$resolved" | awk -F'\t' -v free="$WINDOW_FREE" -v widgets="$WIDGETS" \
    -v parts="$WIDGET_PARTS" -v qt="$qt_widgets" '
  BEGIN { n = split(free, f, " "); for (i = 1; i <= n; i++) isfree[f[i]]
          n = split(widgets, w, " "); for (i = 1; i <= n; i++) iswidgetdir[w[i]]
          n = split(parts, p, /[ \n]+/)
          for (i = 1; i <= n; i++) {
            if (p[i] == "") continue
            ispart[p[i]]
            what = (p[i] ~ /^platform\//) ? "a widget of the platform" : "a view helper of the foundation"
            widget["src/" p[i] ".h"] = what; widget["src/" p[i] ".cpp"] = what
          }
          n = split(qt, q, "\n"); for (i = 1; i <= n; i++) isqt[q[i]] }
  $1 !~ /^src\// { next }
  { k++; from[k] = $1; to[k] = $4; spelled[k] = ($2 == "a") ? "<" $3 ">" : "\"" $3 "\""
    if ($4 == "" && $2 == "a" && (($3 in isqt) || $3 ~ /^QtWidgets(\/|$)/)) to[k] = "qt:" $3 }
  END {
    for (i = 1; i <= k; i++) {
      if (to[i] ~ /^qt:/) widget[to[i]] = "of Qt'"'"'s widget module"
      d = to[i]; sub(/^src\//, "", d); sub(/\/[^\/]*$/, "", d)
      if (to[i] ~ /^src\// && (d in iswidgetdir)) widget[to[i]] = "of " d
    }
    do {
      added = 0
      for (i = 1; i <= k; i++)
        if ((to[i] in widget) && from[i] !~ /\.cpp$/ && !(from[i] in widget)) {
          widget[from[i]] = "through " from[i] " including " spelled[i]; added = 1
        }
    } while (added)
    for (i = 1; i <= k; i++) {
      d = from[i]; sub(/^src\//, "", d); sub(/\/[^\/]*$/, "", d)
      unit = from[i]; sub(/^src\//, "", unit); sub(/\.[^.\/]*$/, "", unit)
      freefile = (d in isfree) || ((d == "platform" || d == "foundation") && !(unit in ispart))
      if (freefile && (to[i] in widget))
        printf "  %s includes %s (%s)\n", from[i], spelled[i], widget[to[i]]
    }
  }')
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
# However the include is spelled, from the program, its tests or benchmarks.
transports=$(echo "$resolved" | awk -F'\t' '$4 ~ /^src\/console\/hostmode\/Kvx(Serial|Telnet)\.h$/ {print $1}' | sort -u |
             grep -vE '^src/console/hostmode/Kvx(Serial|Telnet|Link)\.cpp$|^tests/console/hostmode/KvxLink_test\.cpp$')
if [ -n "$transports" ]; then
  echo "These files name a transport instead of the link interface:"; echo "$transports"; status=1
fi
exit $status
