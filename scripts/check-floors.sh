#!/usr/bin/env bash
# Checks that every #include "folder/..." in src/ and cli/ points down the
# floors of docs/architecture.md (or stays on its own floor), and that the
# solver core includes no Qt header. Run by the build (target check_floors);
# prints every wrong-way include and exits 1 when there is one.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# What each floor may include besides itself.
declare -A below=(
  [model]=""
  [tree]="model"
  [pure]="model tree"
  [generalized]="model tree"
  [branchbound]="model tree"
  [files]="model tree pure generalized"
  [run]="model tree pure generalized branchbound files"
  [run/dialogs]="model run platform"
  [platform]="model"  # the ground floor: command numbers and plain types
  [views]="model tree pure generalized branchbound files platform"
  [shell]="model tree pure generalized branchbound files run run/dialogs views platform"
  [cli]="model tree pure generalized branchbound files run"
)
core="model tree pure generalized branchbound files run cli"

floor_of() {  # src/pure/pivot.cpp -> pure; src/run/dialogs/x.cpp -> run/dialogs; cli/x -> cli
  local f="$1"
  case "$f" in
    cli/*) echo cli ;;
    src/run/dialogs/*) echo run/dialogs ;;
    src/*) f="${f#src/}"; echo "${f%%/*}" ;;
  esac
}

bad=0
while IFS= read -r file; do
  floor="$(floor_of "$file")"
  [[ -v below[$floor] ]] || continue
  allowed=" $floor ${below[$floor]} "
  while IFS=: read -r line text; do
    target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")"
    [[ "$target" == */* ]] || continue  # a header beside the file
    case "$target" in
      run/dialogs/*) tfloor=run/dialogs ;;
      *) tfloor="${target%%/*}" ;;
    esac
    [[ -v below[$tfloor] ]] || continue  # not one of our folders
    if [[ "$allowed" != *" $tfloor "* ]]; then
      echo "$file:$line: $floor includes $target (a floor it may not reach)"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  if [[ " $core " == *" $floor "* ]] &&
     grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]|qt)' "$file" >/dev/null; then
    echo "$file: the solver core includes a Qt header"
    bad=1
  fi
done < <(find src cli -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
exit "$bad"
