# Sourced by the scripts that install Debian packages. Usage:
#   source "$root/scripts/lib/packages.sh"
#   install_packages WHAT package...
# Installs the packages that are not installed yet (nothing when all are), as root directly or
# through sudo. A user without root rights and without sudo (a Debian installed with a root
# password has none) is told what to run as root instead. apt waits for another apt to finish
# rather than failing on its lock, and a plan that would remove a package is refused: an install
# that removes, say, the JUCE packages in the middle of a build is never what anyone wanted.

missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" ||
      printf '%s\n' "$package"
  done
}

# How this process gets root rights for apt: nothing as root, sudo otherwise. Prints nothing and
# fails when neither works.
root_command() {
  if [ "$(id -u)" -eq 0 ]; then
    return 0
  elif command -v sudo > /dev/null 2>&1; then
    echo sudo
  else
    return 1
  fi
}

install_packages() {
  local what="$1"
  shift
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0

  local as_root
  if ! as_root="$(root_command)"; then
    {
      echo "$what: these Debian packages are missing: ${missing[*]}"
      echo "$what: installing them needs root rights, and this user has neither root nor sudo."
      echo "$what: run, as root:  apt-get install --no-install-recommends ${missing[*]}"
      echo "$what: (for example: su -c 'apt-get install --no-install-recommends ${missing[*]}'),"
      echo "$what: then run this script again as yourself."
    } >&2
    return 1
  fi

  export DEBIAN_FRONTEND=noninteractive
  local apt=(apt-get -o DPkg::Lock::Timeout=900 -q)
  echo "$what: installing ${#missing[@]} Debian packages: ${missing[*]}" >&2
  $as_root "${apt[@]}" update
  local removals
  removals="$($as_root "${apt[@]}" -s install --no-install-recommends "${missing[@]}" | sed -n 's/^Remv //p')"
  if [ -n "$removals" ]; then
    echo "$what: installing ${missing[*]} would remove packages; refusing:" >&2
    printf '  %s\n' "$removals" >&2
    return 1
  fi
  $as_root "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}
