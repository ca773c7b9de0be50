#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, checks what lands where, validates the desktop file
# and runs the installed program headless from an unrelated working directory.
set -euo pipefail
build=$1
script=$2
version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr > /dev/null
usr="$root/dest/usr"
for file in bin/paseo bin/paseo-devserver share/paseo/assets/navigation.json \
            share/applications/paseo.desktop share/icons/hicolor/scalable/apps/paseo.svg \
            share/doc/paseo/copyright share/doc/paseo/changelog.gz \
            share/man/man1/paseo.1.gz share/man/man1/paseo-devserver.1.gz; do
  [ -e "$usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
desktop-file-validate "$usr/share/applications/paseo.desktop"
# Each man page is made from the program's own --help (its dashes escaped, \-\-).
zcat "$usr/share/man/man1/paseo.1.gz" | grep -c 'fB\\-\\-headless' > /dev/null
zcat "$usr/share/man/man1/paseo-devserver.1.gz" | grep -c 'fB\\-\\-port' > /dev/null
[ "$("$usr/bin/paseo" --version)" = "paseo $version" ]

# Every reader below reads its input to the end: with pipefail, a writer cut short fails the run.
# The package: the same files, and every library the programs load directly comes from a package
# its Depends line names.
cpack -G DEB -B "$root/package" --config "$build/CPackConfig.cmake" > /dev/null
deb=$(ls "$root"/package/paseo_*.deb)
contents=$(dpkg-deb -c "$deb")
for file in usr/bin/paseo usr/bin/paseo-devserver usr/share/paseo/assets/navigation.json \
            usr/share/applications/paseo.desktop; do
  grep -q " ./$file\$" <<< "$contents" || { echo "not in the package: $file"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends | tr -d ' ' | tr ',' '\n')
for program in paseo paseo-devserver; do
  for library in $(readelf -d "$usr/bin/$program" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p'); do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ && !found++ {print $NF}')
    # Debian 12 lists some libraries under /lib, some under /usr/lib.
    package=$( (dpkg -S "$path" || dpkg -S "$(realpath "$path")") 2>/dev/null | awk -F: 'NR == 1 {print $1}')
    grep -qx "$package" <<< "$depends" || { echo "$program needs $library ($package), not in Depends"; exit 1; }
  done
done

mkdir "$root/elsewhere"
cp "$script" "$root/installed.paseo"  # nothing of the sources' tree during the run
cd "$root/elsewhere"
if ! "$usr/bin/paseo" --headless --script ../installed.paseo --shots shots --data-dir data \
     --log device.log > terminal.txt 2>&1; then
  cat terminal.txt device.log
  exit 1
fi
[ -s shots/home.png ] || { echo "no screenshot from the installed program"; exit 1; }
[ ! -s terminal.txt ] || { echo "the installed program wrote to the terminal:"; cat terminal.txt; exit 1; }
echo "installed program ran from $root/elsewhere"
