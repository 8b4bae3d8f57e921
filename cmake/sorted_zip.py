#!/usr/bin/env python3
"""Packs an install tree into a zip whose bytes depend on the files alone.

    sorted_zip.py ZIP TREE TOP EPOCH

Every file and folder under TREE goes into ZIP under the folder TOP, in
sorted order of its path (not the file system's listing order), with the
time EPOCH (seconds since 1970, UTC; the zip format cannot say earlier than
1980) and fixed permissions: 755 for folders and .exe files, 644 for the
rest. File times, owners and the umask leave no trace. The zip is written
beside ZIP under a temporary name and renamed when it is whole.
"""
import os
import stat
import sys
import time
import zipfile


def entry(name, epoch, mode):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(epoch, 315532800))[:6])
    info.create_system = 3  # Unix, so that the permissions below are read
    info.external_attr = mode << 16
    return info


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: sorted_zip.py ZIP TREE TOP EPOCH")
    out, tree, top, epoch = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    if not epoch.isdigit():
        sys.exit(f"sorted_zip.py: the time {epoch!r} is not a number of seconds")
    if not os.path.isdir(tree):
        sys.exit(f"sorted_zip.py: {tree}: no such folder")
    epoch = int(epoch)
    paths = []
    for folder, dirs, files in os.walk(tree):
        rel = os.path.relpath(folder, tree)
        for name in dirs + files:
            paths.append(os.path.normpath(os.path.join(rel, name)))
    # Byte order of the UTF-8 names, whatever the locale.
    paths.sort(key=lambda p: p.encode())
    temp = f"{out}.partial"
    try:
        write(temp, tree, top, epoch, paths)
    except BaseException:
        if os.path.exists(temp):
            os.remove(temp)
        raise
    os.replace(temp, out)


def write(temp, tree, top, epoch, paths):
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        archive.writestr(entry(top + "/", epoch, stat.S_IFDIR | 0o755), b"")
        for path in paths:
            full = os.path.join(tree, path)
            name = top + "/" + path.replace(os.sep, "/")
            if os.path.islink(full):
                sys.exit(f"sorted_zip.py: {full} is a symbolic link: a zip for Windows holds none")
            if os.path.isdir(full):
                archive.writestr(entry(name + "/", epoch, stat.S_IFDIR | 0o755), b"")
                continue
            mode = 0o755 if name.lower().endswith(".exe") else 0o644
            info = entry(name, epoch, stat.S_IFREG | mode)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(full, "rb") as f:
                archive.writestr(info, f.read(), compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)


if __name__ == "__main__":
    main()
