"""Writes a content tool's binary files (sounds, sprites), or with --check reports those that differ.

    sync_outputs({path: bytes, ...}, folder, "tools/gen_sounds.py", check) -> exit status

A file is rewritten only when its bytes change. With `check`, nothing is written: each stale
file, and each file of the folder's kind that the tool does not write, is reported on
standard error and the status is 1.
"""

import sys


def sync_outputs(outputs, folder, tool, check, root):
    stale = [path for path, data in outputs.items() if not (path.exists() and path.read_bytes() == data)]
    suffixes = {path.suffix for path in outputs}
    extra = sorted(p for p in folder.iterdir() if p.suffix in suffixes and p not in outputs) if folder.exists() else []
    if check:
        for p in stale:
            print(f"{p.relative_to(root)} is out of date: run python3 {tool}", file=sys.stderr)
        for p in extra:
            print(f"{p.relative_to(root)} is written by no tool: remove it or add it to {tool}", file=sys.stderr)
        return 1 if stale or extra else 0
    for path in stale:
        folder.mkdir(parents=True, exist_ok=True)
        path.write_bytes(outputs[path])
        print(f"wrote {path.relative_to(root)}")
    return 0
