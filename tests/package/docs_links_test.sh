#!/usr/bin/env bash
# Every relative link of README.md and of docs/*.md leads somewhere: to a file or folder of
# the repository, and with a "#" to a heading of that file, by the anchor that GitHub gives
# the heading. Links inside code (fenced blocks, `spans`) are text, not links; links with a
# scheme (https:, mailto:) are left alone. Run by CTest as
#   docs_links_test.sh REPOSITORY_ROOT
# Not -e: every link is checked and reported, and checks_done gives the verdict.
set -uo pipefail
ROOT=$1
# shellcheck source=../../scripts/lib/checks.sh
source "$ROOT/scripts/lib/checks.sh"

# The Markdown of FILE without its fenced code blocks and code spans.
prose() { # FILE
    awk '/^ *```/ { fenced = !fenced; next } !fenced' "$1" | sed 's/`[^`]*`//g'
}
# The anchors of FILE's headings, one a line, as GitHub makes them: the heading's text in
# lower case, without its code marks and punctuation (letters, digits, blanks, "-" and "_"
# stay; bytes beyond ASCII are taken for letters), blanks turned into "-"; a second heading
# of the same text gets "-1", a third "-2".
anchors() { # FILE
    awk '/^ *```/ { fenced = !fenced; next }
         !fenced && /^#+ / {
             text = $0
             sub(/^#+ +/, "", text)
             sub(/ +#* *$/, "", text)
             text = tolower(text)
             gsub(/[^a-z0-9 _\200-\377-]/, "", text)
             gsub(/ /, "-", text)
             anchor = text
             if (seen[text]++) anchor = text "-" (seen[text] - 1)
             print anchor
         }' "$1"
}
# The link targets of FILE, one a line: what stands between "](" and ")".
targets() { # FILE
    prose "$1" | grep -o '\]([^) ]*)' | sed 's/^](//; s/)$//'
}

links=0
for file in "$ROOT/README.md" "$ROOT"/docs/*.md; do
    name=${file#"$ROOT/"}
    while read -r target; do
        [ -n "$target" ] || continue
        [[ ! $target =~ ^[a-zA-Z][a-zA-Z0-9+.-]*: ]] || continue
        links=$((links + 1))
        path=${target%%#*}
        anchor=
        [[ $target != *"#"* ]] || anchor=${target#*#}
        if [ -z "$path" ]; then
            to=$file
        else
            to="$(dirname "$file")/$path"
        fi
        if [ ! -e "$to" ]; then
            check "$name: $target (no such file)" false
        elif [ -n "$anchor" ]; then
            check "$name: $target" grep -qxF -- "$anchor" <<<"$(anchors "$to")"
        else
            check "$name: $target" true
        fi
    done <<<"$(targets "$file")"
done
# A reader that found no link at all would pass anything.
check "links found in README.md and docs/*.md: $links" test "$links" -gt 20

checks_done
