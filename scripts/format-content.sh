#!/usr/bin/env bash
# Puts the content files (content/ and the test fixtures' JSON) into their one compact form, or with
# --check only names those that are not in it and fails. Builds the formatter first if need be.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
if [[ ! -x "$build_dir/lanesprinter_format_content" ]]; then
  BUILD_TARGET=lanesprinter_format_content scripts/build.sh >/dev/null
fi
mapfile -d '' files < <(find content tests/fixtures -name '*.json' -type f -print0 | sort -z)
if "$build_dir/lanesprinter_format_content" "$@" "${files[@]}"; then
  [[ "${1:-}" == "--check" ]] && echo "format-content: all ${#files[@]} content files are formatted"
  exit 0
fi
[[ "${1:-}" == "--check" ]] && echo "format-content: run scripts/format-content.sh to format them"
exit 1
