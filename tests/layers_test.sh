#!/usr/bin/env bash
# The layers of the source tree, lowest first: platform/, datafiles/, screen/, then the two programs
# main/ and closing/, which never include each other. A file includes only from its own layer and the
# layers below it; platform/testing/ (the test doubles) is included by the tests and benchmarks alone.
# Every #include "..." names its folder. Prints each include against the order and fails if any.
set -euo pipefail

root=$(cd "${1:?usage: $0 SOURCE_ROOT}" && pwd)
cd "$root"

allowed_from() {  # FOLDER: the folders its files may include from
  case $1 in
    platform) echo "platform" ;;
    platform/testing) echo "platform platform/testing" ;;
    datafiles) echo "platform datafiles" ;;
    screen) echo "platform datafiles screen" ;;
    main) echo "platform datafiles screen main" ;;
    closing) echo "platform datafiles screen closing" ;;
  esac
}

folder_of() {  # PATH: the layer folder a path belongs to, or nothing
  case $1 in
    platform/testing/*) echo platform/testing ;;
    platform/* | datafiles/* | screen/* | main/* | closing/*) echo "${1%%/*}" ;;
  esac
}

violations=0
files=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  from=$(folder_of "$file")
  allowed_list=$(allowed_from "$from")
  allowed=" $allowed_list "
  while IFS= read -r line; do
    number=${line%%:*}
    included=${line#*:}
    included=${included#*\"}
    included=${included%%\"*}
    to=$(folder_of "$included")
    if [[ -z $to ]]; then
      echo "$file:$number: #include \"$included\" does not name its folder"
      violations=$((violations + 1))
    elif [[ $allowed != *" $to "* ]]; then
      echo "$file:$number: #include \"$included\": $from/ may include only from $allowed_list"
      violations=$((violations + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find platform datafiles screen main closing -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

((files > 0)) || { echo "no source files found under $root"; exit 1; }
if ((violations)); then
  echo "$violations include(s) against the layer order in $files files"
  exit 1
fi
echo "$files files keep the layer order"
