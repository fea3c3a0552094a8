#!/usr/bin/env python3
"""Prints the folder-to-folder include edges of src/ and checks them against
the allowed edges listed in docs/architecture.md.

Fails (status 1) on an include between two folders that the document does not
allow, and on any cycle among the folders. An allowed edge that no include
uses any more is reported but does not fail, so removing a dependency never
breaks the build.

Usage: check_layers.py [SOURCE_ROOT]   (default: the repository holding this script)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.MULTILINE)
ALLOWED = re.compile(r'^- `?([a-z_]+)`? -> `?([a-z_]+)`?:', re.MULTILINE)


def include_edges(src):
    """{(from, to): [file, ...]} for every include of another folder's header."""
    edges = {}
    for path in sorted(src.rglob('*')):
        if path.suffix not in ('.h', '.cpp') or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        for target in INCLUDE.findall(path.read_text(encoding='utf-8', errors='replace')):
            if target != folder and (src / target).is_dir():
                edges.setdefault((folder, target), []).append(str(path.relative_to(src.parent)))
    return edges


def find_cycle(nodes, edges):
    """One cycle as a list of folders, or None."""
    graph = {n: sorted(t for (f, t) in edges if f == n) for n in nodes}
    state = {}
    stack = []

    def visit(n):
        state[n] = 'open'
        stack.append(n)
        for m in graph.get(n, []):
            if state.get(m) == 'open':
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = 'done'
        return None

    for n in sorted(nodes):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    src = root / 'src'
    doc = root / 'docs' / 'architecture.md'
    allowed = set(ALLOWED.findall(doc.read_text(encoding='utf-8')))
    edges = include_edges(src)
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())

    failed = False
    print('Folder include edges (from -> to: includes):')
    for (f, t), files in sorted(edges.items()):
        mark = '' if (f, t) in allowed else '   NOT ALLOWED'
        print(f'  {f} -> {t}: {len(files)}{mark}')
        if (f, t) not in allowed:
            failed = True
            for name in files:
                print(f'      {name}')
    for f, t in sorted(allowed - set(edges)):
        print(f'  (allowed but unused: {f} -> {t})')
    cycle = find_cycle(folders, edges)
    if cycle:
        print('Cycle among folders: ' + ' -> '.join(cycle))
        failed = True
    if failed:
        print(f'FAILED: every include must follow an edge listed in {doc.relative_to(root)}, with no cycle.')
        return 1
    print(f'{len(edges)} edges, all allowed, no cycle.')
    return 0


if __name__ == '__main__':
    sys.exit(main())
