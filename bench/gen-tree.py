#!/usr/bin/env python3
"""Builds the benchmark tree: about 200,000 files in 20,000 folders.

    gen-tree.py DEST [--files N] [--folders N] [--seed N]

Seeded, so the same arguments give the same tree. File sizes spread from 0 to
1 MiB, most of them small (as in caches); contents are written, never sparse.
There are hidden files and folders, a few folders named like packages, one
deep chain of folders, a few symbolic links (to files, to folders, to the tree
itself, to "/", and dangling ones) and no hard links.
"""

import argparse
import os
import random
import sys

KiB = 1024
MiB = 1024 * KiB


def size_of(rng):
    roll = rng.random()
    if roll < 0.05:
        return 0
    if roll < 0.70:
        return rng.randrange(1, 4 * KiB)
    if roll < 0.95:
        return rng.randrange(4 * KiB, 32 * KiB)
    if roll < 0.995:
        return rng.randrange(32 * KiB, 256 * KiB)
    return rng.randrange(256 * KiB, MiB + 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dest")
    parser.add_argument("--files", type=int, default=200_000)
    parser.add_argument("--folders", type=int, default=20_000)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()

    if os.path.exists(args.dest) and os.listdir(args.dest):
        sys.exit(f"{args.dest} exists and is not empty")
    os.makedirs(args.dest, exist_ok=True)
    rng = random.Random(args.seed)
    pool = rng.randbytes(2 * MiB)

    # Folders: a few tops, then each new folder goes below a random earlier one, which
    # gives a bushy tree of mixed depth.
    folders = [""]
    kinds = ["cache", "data", "build", "logs", "tmp", "obj", "blob", "index"]
    for i in range(args.folders - 1):
        parent = folders[rng.randrange(len(folders))] if i >= 20 else ""
        name = f"{rng.choice(kinds)}{i}"
        if i % 997 == 5:
            name = f".hidden{i}"
        elif i % 1499 == 7:
            name = f"Tool{i}.app"
        folders.append(f"{parent}/{name}" if parent else name)
    chain = "chain"
    for depth in range(60):
        chain += f"/level{depth}"
    for path in folders[1:]:
        os.mkdir(os.path.join(args.dest, path))
    os.makedirs(os.path.join(args.dest, chain))
    folders.append(chain)
    folder_count = len(folders) - 1 + chain.count("/") + 1

    total = 0
    for i in range(args.files):
        folder = folders[rng.randrange(len(folders))]
        name = f".dot{i}" if i % 211 == 0 else f"file{i}.bin"
        size = size_of(rng)
        with open(os.path.join(args.dest, folder, name), "wb", buffering=0) as out:
            written = 0
            while written < size:
                start = rng.randrange(len(pool) - MiB)
                piece = min(size - written, MiB)
                out.write(pool[start:start + piece])
                written += piece
        total += size

    links = [
        ("link-to-root", "/"),
        ("link-to-self", "."),
        ("dangling", "does/not/exist"),
        (f"{folders[5]}/up", ".."),
        (f"{folders[50]}/to-folder", os.path.join(args.dest, folders[60])),
        (f"{folders[70]}/to-file", os.path.join(args.dest, folders[0], "file0.bin")),
        (f"{folders[80]}/gone", os.path.join(args.dest, "gone")),
    ]
    for link, target in links:
        os.symlink(target, os.path.join(args.dest, link))

    print(f"{args.dest}: {folder_count} folders, {args.files} files, "
          f"{total / MiB:.0f} MiB of content, {len(links)} links")


if __name__ == "__main__":
    main()
