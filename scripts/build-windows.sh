#!/usr/bin/env bash
# Builds VelFrame for Windows from Linux with mingw-w64 (x86-64 and i686,
# Release, static runtime) and packages it in dist/:
#   velframe-<version>-win64.zip, velframe-<version>-win32.zip  (velframe.exe alone)
#   velframe-<version>-setup.exe  (NSIS: per-machine, Start-menu shortcut, uninstaller)
# Extra arguments go to each CMake configuration (-DVELFRAME_COMPANY_NAME=...).
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(VelFrame VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist
declare -A exe
for arch in x86_64 i686; do
    build=build/windows-$arch
    cmake -S . -B "$build" -G Ninja --toolchain "cmake/toolchains/mingw-$arch.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DVELFRAME_TESTS=OFF "$@" >/dev/null
    cmake --build "$build" --target velframe
    exe[$arch]=$build/velframe.exe
    "$arch-w64-mingw32-strip" "${exe[$arch]}"

    # Only the system's own DLLs: the MinGW runtime is linked in.
    dlls=$("$arch-w64-mingw32-objdump" -p "${exe[$arch]}" | sed -n 's/^\s*DLL Name: //p')
    echo "velframe.exe ($arch) imports: $(echo $dlls)"
    foreign=$(echo "$dlls" | grep -viE '^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|shlwapi|version|advapi32|ole32|oleaut32|uxtheme|dwmapi|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' || true)
    if [[ -n "$foreign" ]]; then
        echo "velframe.exe ($arch) needs DLLs that Windows does not have: $foreign" >&2
        exit 1
    fi
done

company=$(sed -n 's/^VELFRAME_COMPANY_NAME:STRING=//p' build/windows-x86_64/CMakeCache.txt)
zip_exe() { # zip_exe <exe> <zip>: the program alone, as velframe.exe
    local work
    work=$(mktemp -d)
    cp "$1" "$work/velframe.exe"
    (cd "$work" && cmake -E tar cf "$OLDPWD/$2" --format=zip velframe.exe)
    rm -rf "$work"
}
zip_exe "${exe[x86_64]}" "dist/velframe-$version-win64.zip"
zip_exe "${exe[i686]}" "dist/velframe-$version-win32.zip"
makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DCOMPANY=$company" \
         "-DEXE64=$PWD/${exe[x86_64]}" "-DEXE32=$PWD/${exe[i686]}" \
         "-DICON=$PWD/build/windows-x86_64/generated/velframe.ico" \
         "-DOUTFILE=$PWD/dist/velframe-$version-setup.exe" data/windows/velframe.nsi
ls -l dist/velframe-"$version"-*
