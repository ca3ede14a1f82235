#!/usr/bin/env bash
# The windows leave settings files to the layers below them: no source or
# header under src/config/window/ or src/console/window/ includes
# platform/IniFile.h, directly or through the project headers it includes,
# and none names the INI class.  Prints each offender with the chain of
# includes that reaches the INI header; exit 1 when there is one.
#
# usage: check_window_ini.sh <source root> [folder...]
# The folders (relative to src/) default to the two window folders.
set -u
root=${1:?usage: check_window_ini.sh <source root> [folder...]}
shift
src="$root/src"
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(config/window console/window)
target="platform/IniFile.h"

declare -A chainOf  # file (relative to src/) -> chain to the target, or "" when none
declare -A visiting

# The project files a file includes, relative to src/: beside it first,
# then from src/.
includes() {
  local file=$1 dir inc
  dir=$(dirname "$file")
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$src/$file" |
    while IFS= read -r inc; do
      if [ -f "$src/$dir/$inc" ]; then
        realpath -m --relative-to="$src" "$src/$dir/$inc"
      elif [ -f "$src/$inc" ]; then
        realpath -m --relative-to="$src" "$src/$inc"
      fi
    done
}

# Sets chainOf[$1]: how the file reaches the target ("" when it does not).
walk() {
  local file=$1 inc
  [ -n "${chainOf[$file]+x}" ] && return
  if [ "$file" = "$target" ]; then
    chainOf[$file]=$file
    return
  fi
  [ -n "${visiting[$file]+x}" ] && return  # a circle: the layer check reports it
  visiting[$file]=1
  chainOf[$file]=""
  for inc in $(includes "$file"); do
    walk "$inc"
    if [ -n "${chainOf[$inc]}" ]; then
      chainOf[$file]="$file -> ${chainOf[$inc]}"
      break
    fi
  done
  unset "visiting[$file]"
}

failures=0
checked=0
for folder in "${folders[@]}"; do
  [ -d "$src/$folder" ] || { echo "no folder src/$folder" >&2; exit 2; }
  while IFS= read -r path; do
    file=$(realpath -m --relative-to="$src" "$path")
    checked=$((checked + 1))
    walk "$file"
    if [ -n "${chainOf[$file]}" ]; then
      echo "includes the INI class: ${chainOf[$file]}"
      failures=$((failures + 1))
    fi
    if grep -n '\bTIniFile\b' "$path" >/dev/null; then
      echo "names the INI class: $file:$(grep -n '\bTIniFile\b' "$path" | head -1 | cut -d: -f1)"
      failures=$((failures + 1))
    fi
  done < <(find "$src/$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done
if [ "$checked" -eq 0 ]; then
  echo "no window files found under ${folders[*]}" >&2
  exit 2
fi
if [ "$failures" -gt 0 ]; then
  echo "$failures window file(s) reach the INI class ($checked checked)"
  exit 1
fi
echo "no window file reaches the INI class ($checked checked)"
