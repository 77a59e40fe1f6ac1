#!/usr/bin/env bash
# Fails, naming the files, when clang-format (with the project's .clang-format) would change a
# tracked C++ file.
set -euo pipefail
cd "$(dirname "$0")/.."
off=()
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    off+=("$file")
  fi
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#off[@]} -ne 0 ]; then
  echo "clang-format would change these files (run clang-format -i on them):" >&2
  printf '  %s\n' "${off[@]}" >&2
  exit 1
fi
