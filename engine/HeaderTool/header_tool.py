#!/usr/bin/env python3
"""Reflection generator: reads the markup of a module's headers and writes
<Header>.generated.h and <Header>.gen.cpp for each of them."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ht_lexer import HeaderError  # noqa: E402
from ht_parser import INTRINSIC_CLASSES, parse_header  # noqa: E402
from ht_codegen import Generator  # noqa: E402


def find_manifest_dir(out_dir):
    d = os.path.abspath(out_dir)
    while True:
        if os.path.exists(os.path.join(d, "CMakeCache.txt")):
            return os.path.join(d, "ReflectedTypes")
        parent = os.path.dirname(d)
        if parent == d:
            return None
        d = parent


def read_manifests(manifest_dir, module):
    names = set()
    found = False
    if manifest_dir and os.path.isdir(manifest_dir):
        for fn in os.listdir(manifest_dir):
            if fn.endswith(".txt") and fn != module + ".txt":
                found = True
                with open(os.path.join(manifest_dir, fn), encoding="utf-8") as f:
                    names.update(line.strip() for line in f if line.strip())
    return names, found


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def check_supers(headers, external, have_manifests):
    local_classes = set()
    local_structs = set()
    for h in headers:
        for r in h.records:
            if r.kind in ("class", "uinterface"):
                local_classes.add(r.name)
            elif r.kind == "struct":
                local_structs.add(r.name)
    for h in headers:
        for r in h.records:
            if r.kind in ("class", "uinterface"):
                s = r.super_name
                if not s:
                    raise HeaderError(h.path, r.line, f"{r.name} must derive from a reflected class")
                if s in local_classes or s in INTRINSIC_CLASSES or s in external:
                    continue
                if not have_manifests and len(s) > 1 and s[0] in "UA" and s[1].isupper():
                    continue
                raise HeaderError(h.path, r.line, f"the super class '{s}' of {r.name} is not a reflected class")
            elif r.kind == "struct" and r.super_name:
                s = r.super_name
                if s in local_structs or s in external:
                    continue
                if not have_manifests and len(s) > 1 and s[0] == "F" and s[1].isupper():
                    continue
                raise HeaderError(h.path, r.line, f"the super struct '{s}' of {r.name} is not a reflected struct")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--module", required=True)
    ap.add_argument("--api", default="")
    ap.add_argument("--out", required=True)
    ap.add_argument("--manifest-dir", default=None, help="where modules list their reflected types")
    ap.add_argument("headers", nargs="*")
    args = ap.parse_args(argv)

    os.makedirs(args.out, exist_ok=True)
    manifest_dir = args.manifest_dir or find_manifest_dir(args.out)
    external, have_manifests = read_manifests(manifest_dir, args.module)

    parsed = []
    errors = []
    for path in args.headers:
        try:
            parsed.append(parse_header(path))
        except HeaderError as e:
            errors.append(str(e))
        except OSError as e:
            errors.append(f"{path}:1: error: cannot read: {e.strerror}")
    if not errors:
        try:
            check_supers(parsed, external, have_manifests)
        except HeaderError as e:
            errors.append(str(e))
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        return 1

    names = []
    for h in parsed:
        gen = Generator(h, args.module, external)
        write_if_changed(os.path.join(args.out, h.base + ".generated.h"), gen.generated_h())
        write_if_changed(os.path.join(args.out, h.base + ".gen.cpp"), gen.gen_cpp())
        names.extend(r.name for r in h.records if r.kind != "iinterface")
    if manifest_dir:
        os.makedirs(manifest_dir, exist_ok=True)
        write_if_changed(os.path.join(manifest_dir, args.module + ".txt"), "".join(n + "\n" for n in sorted(names)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
