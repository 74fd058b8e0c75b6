#!/usr/bin/env bash
# The program as a package installs it: `cmake --install` under /usr into a
# staging folder gives exactly the binary, the desktop entry, the icon, the
# metainfo and the Debian documents, all valid and agreeing on one id; the
# installed binary, in a folder it cannot write, opens its window and keeps
# its history in the user's data folder.
if [ "$(id -u)" -eq 0 ] && [ -z "${E2E_OWN_MOUNTS:-}" ]; then
    # Root writes into any folder on a writable file system: the staged /usr
    # gets a read-only mount of its own, in a mount namespace that ends with
    # the test.
    E2E_OWN_MOUNTS=1 exec unshare -m bash "$0" "$@"
fi
source "$E2E_LIB"
[ -n "${BUILD_DIR:-}" ] && [ -f "$BUILD_DIR/cmake_install.cmake" ] || fail "BUILD_DIR '${BUILD_DIR:-}' is no build folder"

id=org.example.Quillomb
dest="$E2E_TMP/dest"
DESTDIR="$dest" cmake --install "$BUILD_DIR" --prefix /usr >"$E2E_TMP/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$E2E_TMP/install.log")"
usr="$dest/usr"

required=(
    bin/quillomb
    bin/quillomb-find
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/man/man1/quillomb.1.gz
    share/man/man1/quillomb-find.1.gz
    share/bash-completion/completions/quillomb-find
    share/doc/quillomb/copyright
    share/doc/quillomb/changelog.Debian.gz
)
# Rendered only where the build found an SVG renderer, then all three.
pngs=(share/icons/hicolor/{48x48,128x128,256x256}/apps/"$id".png)

found=$(cd "$dest" && find . ! -type d | sed 's|^\./||' | sort)
for f in "${required[@]}"; do
    [ -f "$usr/$f" ] || fail "not installed: usr/$f; installed: $found"
done
npng=0
for f in "${pngs[@]}"; do [ -f "$usr/$f" ] && npng=$((npng + 1)); done
[ "$npng" -eq 0 ] || [ "$npng" -eq 3 ] || fail "only $npng of the three bitmap icons installed"
expected=$(printf 'usr/%s\n' "${required[@]}" "${pngs[@]:0:npng}" | sort)
[ "$found" = "$expected" ] || fail "unexpected install set: $(diff <(echo "$expected") <(echo "$found") | grep '^[<>]')"
pass "installs exactly the program's files ($(echo "$found" | wc -l), $npng bitmap icons)"

# Nothing writable by others; the binaries alone executable.
for b in quillomb quillomb-find; do
    [ "$(stat -c %a "$usr/bin/$b")" = 755 ] || fail "$b mode $(stat -c %a "$usr/bin/$b")"
done
bad=$(cd "$dest" && find . -type f -perm /022 || true)
[ -z "$bad" ] || fail "writable by group or others: $bad"
bad=$(cd "$usr" && find . -type f ! -path './bin/*' -perm /111 || true)
[ -z "$bad" ] || fail "data files marked executable: $bad"
pass "modes: binaries 755, nothing writable by group or others"

desktop="$usr/"share/applications/$id.desktop""
metainfo="$usr/share/metainfo/$id.metainfo.xml"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
pass "desktop entry and metainfo validate"

# The pieces must name one another: a desktop that starts another binary or
# shows another icon, or metainfo that points at another entry, installs
# cleanly and still breaks the menu and the software centre.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = 'quillomb %f' ] || fail "Exec is '$(entry Exec)'"
# A file manager offers it in "Open with" on a folder.
[ "$(entry MimeType)" = 'inode/directory;' ] || fail "MimeType is '$(entry MimeType)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)'"
[ "$(entry Name)" = Quillomb ] || fail "Name is '$(entry Name)'"
[ "$(entry Terminal)" = false ] || fail "Terminal is '$(entry Terminal)'"
[ "$(entry 'Comment\[ru\]')" != "" ] && [ "$(entry 'GenericName\[ru\]')" != "" ] || fail "no Russian Comment or GenericName"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launches another entry"
grep -q '<binary>quillomb</binary>' "$metainfo" || fail "metainfo does not provide the binary"
grep -q '<binary>quillomb-find</binary>' "$metainfo" || fail "metainfo does not provide the console search"
for lang in '' ' xml:lang="ru"'; do
    grep -q "<summary$lang>" "$metainfo" && grep -q "<p$lang>" "$metainfo" || fail "metainfo lacks summary or description for '$lang'"
done
pass "desktop entry and metainfo name the binary, the icon and each other"

if [ "$npng" -eq 3 ]; then
    for s in 48 128 256; do
        size=$(identify -format '%wx%h' "$usr/share/icons/hicolor/${s}x$s/apps/$id.png")
        [ "$size" = "${s}x$s" ] || fail "the ${s}x$s icon is $size"
    done
    pass "bitmap icons have their sizes"
fi

# Installed under /usr the program's folder is read-only to its user.
if [ -n "${E2E_OWN_MOUNTS:-}" ]; then
    mount --bind "$usr" "$usr" && mount -o remount,ro,bind "$usr" || fail "cannot mount the staged /usr read-only"
else
    chmod -R a-w "$usr"
fi
release_usr() {
    umount "$usr" 2>/dev/null || chmod -R u+w "$usr" 2>/dev/null || true
    e2e_cleanup
}
trap release_usr EXIT
touch "$usr/bin/probe" 2>/dev/null && fail "the installed program's folder is still writable"

start_x
export XDG_DATA_HOME="$E2E_TMP/data"
tree="$E2E_TMP/tree"
mkdir -p "$tree"
printf 'installed and found\r\n' >"$tree/a.txt"
start_app "$usr/bin"
# Docks find the entry of a running window by its class.
class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
[ "$class" = "$(entry StartupWMClass)" ] || fail "window class '$class', the entry expects '$(entry StartupWMClass)'"
pass "the installed binary opens its window, of the class its entry names"
search_for "$tree" '*.txt' 'found'
history="$XDG_DATA_HOME/quillomb/Список папок.ini"
for i in $(seq 1 50); do [ -f "$history" ] && break; sleep 0.1; done
[ -f "$history" ] || fail "no history in the data folder: $(ls -R "$E2E_TMP/data" 2>&1)"
pass "the installed program keeps its history in \$XDG_DATA_HOME/quillomb"

# The console search runs from the same read-only folder, on the engine alone.
out=$("$usr/bin/quillomb-find" -n FOUND "$tree") || fail "quillomb-find exit status $?"
[ "$out" = "$tree/a.txt:1:installed and found" ] || fail "quillomb-find printed '$out'"
bash -n "$usr/share/bash-completion/completions/quillomb-find" || fail "the completion script does not parse"
man -l "$usr/share/man/man1/quillomb-find.1.gz" >/dev/null 2>&1 || ! command -v man >/dev/null || fail "the manual page does not render"
pass "the installed console search finds the file; its completion and manual page load"
close_app
