#!/usr/bin/env bash
# Installs the checkout's versioned git hooks (scripts/git-hooks/) into the repository's hooks
# folder, shared by all its worktrees: a link, so a change to a hook in the tree takes effect
# at once. An existing hook of another origin is kept aside as <name>.local.
#   scripts/install-git-hooks.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
hooks="$(git -C "$root" rev-parse --path-format=absolute --git-common-dir)/hooks"
mkdir -p "$hooks"
for hook in "$root"/scripts/git-hooks/*; do
  name="$(basename "$hook")"
  target="$hooks/$name"
  if [ -e "$target" ] && [ "$(readlink -f "$target")" != "$(readlink -f "$hook")" ]; then
    mv "$target" "$target.local"
    echo "install-git-hooks: kept the existing $name as $name.local"
  fi
  ln -sfn "$hook" "$target"
  echo "install-git-hooks: $name -> $hook"
done
