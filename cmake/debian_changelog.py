#!/usr/bin/env python3
"""Writes the Debian changelog of the package from CHANGELOG.md: one entry per "## VERSION —
DATE" section, its paragraphs and list items as the entry's items, folded to 80 columns.
    debian_changelog.py CHANGELOG.md PACKAGE REVISION MAINTAINER_NAME MAINTAINER_ADDRESS OUT"""
import datetime
import re
import sys
import textwrap


def entries(markdown):
    """(version, date, [item text]) for each release section, newest first as written."""
    found = []
    for line in markdown.splitlines():
        heading = re.match(r"^## +(\S+) +\S+ +(\d{4}-\d{2}-\d{2})\s*$", line)
        if heading:
            found.append((heading.group(1), heading.group(2), []))
            continue
        if line.startswith("## "):
            found.append((None, None, []))  # a section without a release (Unreleased)
            continue
        if not found or line.startswith("#"):
            continue
        items = found[-1][2]
        text = line.strip()
        if not text:
            items.append(None)  # a paragraph ends
        elif line.startswith("- ") or not items or items[-1] is None:
            items.append(text[2:] if line.startswith("- ") else text)
        else:
            items[-1] += " " + text
    return [(v, d, [i.replace("`", "") for i in items if i]) for v, d, items in found if v]


def main():
    source, package, revision, name, address, out = sys.argv[1:]
    maintainer = "%s <%s>" % (name, address)
    with open(source, encoding="utf-8") as f:
        releases = entries(f.read())
    if not releases:
        sys.exit("debian_changelog.py: %s has no '## VERSION — DATE' section" % source)
    text = []
    for version, date, items in releases:
        day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        text.append("%s (%s-%s) unstable; urgency=medium\n\n" % (package, version, revision))
        for item in items:
            text.append(textwrap.fill(item, width=80, initial_indent="  * ",
                                      subsequent_indent="    ", break_on_hyphens=False) + "\n")
        text.append("\n -- %s  %s\n\n" % (maintainer, day.strftime("%a, %d %b %Y %H:%M:%S +0000")))
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(text).rstrip("\n") + "\n")


main()
