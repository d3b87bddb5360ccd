"""The launch bundle: packing a project of 2 000 files and 50 MB (compressible text and
incompressible binaries; the text compresses about tenfold, as generated SQL does, so that the
bundle stays under the launch's 10 MiB limit) with the launch's packer (libzip, Deflate level 6, through a private
extension in benchmarks/hooks) against Python's zipfile at the same level into memory.

Reported from one run, rounds interleaved: the times (zipfile with the garbage collector on and
off), their ratio, both output sizes, and the peak memory each adds to a fresh process, against
the bundle's size.

Build with ./scripts/build, then:
    python3 -m pytest benchmarks/bench_launch_bundle.py -s
"""
import gc
import io
import os
import random
import subprocess
import sys
import time
import zipfile

import pytest
from conftest import ROOT, load_hook

FILES = 2_000
BINARIES = 100          # incompressible files
BINARY_SIZE = 50_000
TEXT_TOTAL = 45_000_000  # the rest of the 50 MB, in text files
ROUNDS = 5
LIMIT = 10 * 1024 * 1024
SOURCE_FOLDERS = ("contracts", "transform", "test", "docs")

WORDS = ("select from where join group order by limit data product model field value transform contract "
         "test docs service driver output input schema table column metric dimension event status").split()


@pytest.fixture(scope="module")
def hooks():
    return load_hook("_launch_bench")


@pytest.fixture(scope="module")
def project(tmp_path_factory):
    root = tmp_path_factory.mktemp("bundle_project")
    rng = random.Random(7)
    (root / "manifest.yaml").write_text("name: bench\n")
    (root / "deployment-spec.yaml").write_text("infraProfile: p\n")
    (root / "requirements.txt").write_text("pyyaml\n")
    text_files = FILES - BINARIES - 3
    per_text = TEXT_TOTAL // text_files
    for i in range(text_files):
        folder = root / SOURCE_FOLDERS[i % 4] / f"pkg{i % 37}" if i % 5 else root / "src" / f"mod{i % 53}"
        folder.mkdir(parents=True, exist_ok=True)
        lines, size = [], 0
        while size < per_text:
            line = (f"    SELECT {rng.choice(WORDS)}_id, {rng.choice(WORDS)} FROM {rng.choice(WORDS)} "
                    f"WHERE status = 'active';\n")
            lines.append(line)
            size += len(line)
        (folder / f"file{i}.sql").write_text("".join(lines))
    for i in range(BINARIES):
        folder = root / "assets" / f"set{i % 10}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"blob{i}.bin").write_bytes(os.urandom(BINARY_SIZE))
    return root


def zipfile_pack(root):
    """The same bundle with zipfile: every file deflated at level 6, directory entries for the
    source folders."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for dirpath, dirnames, filenames in os.walk(root):
            relative = os.path.relpath(dirpath, root)
            if relative != "." and relative.split(os.sep)[0] in SOURCE_FOLDERS:
                archive.write(dirpath, relative + "/")
            for name in filenames:
                path = os.path.join(dirpath, name)
                archive.write(path, os.path.relpath(path, root))
    return buffer.getvalue()


def timed_zipfile(root, collect):
    enabled = gc.isenabled()
    (gc.enable if collect else gc.disable)()
    try:
        start = time.perf_counter()
        data = zipfile_pack(root)
        return data, time.perf_counter() - start
    finally:
        (gc.enable if enabled else gc.disable)()


PEAK = """
import sys, zipfile, io, os
sys.path.insert(0, {bench!r})
mode, root = sys.argv[1], sys.argv[2]
if mode == "ours":
    from conftest import load_hook
    hook = load_hook("_launch_bench")
else:
    from bench_launch_bundle import zipfile_pack

def status(key):
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) * 1024 for line in f if line.startswith(key + ":"))

# The high-water mark restarts here (ru_maxrss would also count what the parent process used).
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")
before = status("VmRSS")
size = hook.packed_size(root, {limit}) if mode == "ours" else len(zipfile_pack(root))
print(size, status("VmHWM") - before)
"""


def peak(mode, root):
    code = PEAK.format(bench=os.path.join(ROOT, "benchmarks"), limit=LIMIT)
    out = subprocess.run([sys.executable, "-c", code, mode, str(root)], capture_output=True, text=True, check=True,
                         cwd=os.path.join(ROOT, "benchmarks")).stdout.split()
    return int(out[0]), int(out[1])


def test_pack_bundle(hooks, project):
    total = sum(p.stat().st_size for p in project.rglob("*") if p.is_file())
    ours, zip_on, zip_off = [], [], []
    for _ in range(ROUNDS):
        data, took = hooks.pack(str(project), 2**62)
        ours.append(took)
        reference, took_on = timed_zipfile(project, True)
        zip_on.append(took_on)
        _, took_off = timed_zipfile(project, False)
        zip_off.append(took_off)
    best, on, off = min(ours), min(zip_on), min(zip_off)
    size, peak_ours = peak("ours", project)
    _, peak_zipfile = peak("zipfile", project)
    print(f"\nproject: {FILES} files, {total / 1e6:.1f} MB")
    print(f"bundle: ours {len(data):,} bytes, zipfile {len(reference):,} bytes ({len(data) / len(reference):.4f})")
    print(f"time (best of {ROUNDS}): ours {best * 1000:.0f} ms, zipfile gc on {on * 1000:.0f} ms, "
          f"gc off {off * 1000:.0f} ms; zipfile/ours {on / best:.2f} (gc on), {off / best:.2f} (gc off)")
    print(f"peak memory added: ours {peak_ours / 1e6:.1f} MB (bundle {size / 1e6:.1f} MB, limit "
          f"{LIMIT / 1e6:.1f} MB), zipfile {peak_zipfile / 1e6:.1f} MB")
    assert size == len(data) <= LIMIT
