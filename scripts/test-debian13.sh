#!/usr/bin/env bash
# Builds VelFrame on Debian 13 (trixie) and runs its tests there: Qt 6.8, and
# the window tests on its X11 and on its Wayland desktops (sway, KWin, mutter,
# labwc, Weston) nested in Xvfb.
#
# The Debian 13 root is made from Debian's archive with mmdebstrap, with the
# packages listed in scripts/debian13-packages.txt, and kept between runs in
# $VELFRAME_DEBIAN13_CACHE (/var/cache/velframe) as trixie-<hash of that list>;
# a change of the list makes a new root and removes the older ones. A root is
# built under a temporary name and renamed when complete, so that a build cut
# short is never taken for a finished root.
#
# The build and the tests run in that root with chroot, /proc, /sys, /dev,
# /dev/pts, /dev/shm and /tmp bound into it (the X servers of the tests and of
# the host share /tmp's lock files and sockets, so their display numbers never
# clash; a bind of /dev leaves out the tmpfs on /dev/shm, and what is left there
# is a folder only root may write in: sway, run as nobody, then gets no shared
# memory from shm_open, neither for its keymap nor for its output's buffers, and
# paints nothing), and this clone at its own path; the build is in
# build/debian13, compiled through ccache with its cache inside the root
# (/var/cache/ccache there), so that a later run, from any clone, compiles only
# what changed. Every mount is undone on the way out, also after a failure or
# an interrupt.
#
# VELFRAME_SKIP_DEBIAN13=1 skips the whole stage, except in CI. Arguments are
# passed to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

if [[ "${VELFRAME_SKIP_DEBIAN13:-}" == 1 ]]; then
    if [[ "${CI:-}" == true ]]; then
        echo "VELFRAME_SKIP_DEBIAN13 is ignored in CI: the Debian 13 stage runs" >&2
    else
        echo "Debian 13 stage skipped (VELFRAME_SKIP_DEBIAN13=1)"
        exit 0
    fi
fi
# mmdebstrap, chroot and mount need root: a user who may sudo runs the stage
# through it, as the package installation does.
if [[ $(id -u) -ne 0 ]]; then
    exec sudo --preserve-env=CI,VELFRAME_DEBIAN13_CACHE bash "$0" "$@"
fi

cache=${VELFRAME_DEBIAN13_CACHE:-/var/cache/velframe}
list=scripts/debian13-packages.txt
root=$cache/trixie-$(sha256sum "$list" | cut -c1-16)
mkdir -p "$cache"

# One run at a time on this machine builds or uses a root: two runs would
# stack their mounts on the same folders.
exec 9>"$cache/trixie.lock"
if ! flock -n 9; then
    echo "Waiting for another Debian 13 stage on this machine to end"
    flock 9
fi

mounts_under() {
    findmnt -rn -o TARGET | awk -v p="$1/" 'index($0, p) == 1' | sort -r
}

# Mounts that a run killed outright left behind: holding the lock, nothing
# else uses them.
for m in $(mounts_under "$cache"); do
    umount "$m" || umount -l "$m"
done

# The older roots and any root left half built, removed only when nothing is
# mounted in them any more (rm -r would otherwise reach through a bind mount).
for old in "$cache"/trixie-*; do
    [[ -e "$old" && "$old" != "$root" ]] || continue
    if [[ -n "$(mounts_under "$old")" ]]; then
        echo "Still mounted under $old; not removing it" >&2
        exit 1
    fi
    echo "Removing $old"
    rm -rf "$old"
done

if [[ ! -d "$root" ]]; then
    start=$SECONDS
    echo "Building the Debian 13 root $root (about 8 minutes, 400 MB to download)"
    mmdebstrap --variant=apt --include="$(grep -v '^#' "$list" | paste -sd, -)" \
               trixie "$root.partial"
    mv "$root.partial" "$root"
    echo "Debian 13 root built in $((SECONDS - start)) s"
fi

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
    mounted=()
}
trap unmount_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bind() {
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    mounted+=("$root$1")
}
for folder in /proc /sys /dev /dev/pts /dev/shm /tmp; do
    bind "$folder"
done
# This clone, at its own path, unless /tmp holds it already.
if [[ "$source_dir/" != /tmp/* ]]; then
    bind "$source_dir"
fi

start=$SECONDS
build=$source_dir/build/debian13
# Only the root's own programs and settings: nothing of the host's session.
in_root=(chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin
         HOME=/root LANG=C.UTF-8 TMPDIR=/tmp CI="${CI:-}"
         CCACHE_DIR=/var/cache/ccache CCACHE_MAXSIZE=2G CCACHE_BASEDIR="$source_dir"
         CCACHE_NOHASHDIR=1 CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache)
"${in_root[@]}" cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVELFRAME_SANITIZE=ON -DVELFRAME_WERROR=ON -DVELFRAME_BENCH=OFF
"${in_root[@]}" cmake --build "$build" -j "$(nproc)"
echo "Debian 13 build: $((SECONDS - start)) s"
start=$SECONDS
# As every other group of the test command: a test that fails runs once more,
# and one that passes only then is named FLAKY with its first failure's output.
"${in_root[@]}" FLAKY_REPORT="${FLAKY_REPORT:-}" \
    bash "$source_dir/scripts/ctest-second-run.sh" "$build" "$@"
echo "Debian 13 tests: $((SECONDS - start)) s"
