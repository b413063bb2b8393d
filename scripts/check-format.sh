#!/usr/bin/env bash
# Lists the C++ files that clang-format (with the repository's .clang-format) would change, and fails
# if there is any. Fix them with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check-format: $format is not installed (apt-get install clang-format)" >&2
  exit 1
fi
unformatted=()
while IFS= read -r -d '' file; do
  if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then unformatted+=("$file"); fi
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
if [[ ${#unformatted[@]} -gt 0 ]]; then
  echo "check-format: these files are not formatted (clang-format -i FILE...):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "check-format: all C++ files are formatted"
