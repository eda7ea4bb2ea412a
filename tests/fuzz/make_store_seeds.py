#!/usr/bin/env python3
"""Writes the seed corpus of the preferences-file fuzz target: a sound store, one with its log,
and each kind of damage the store must survive. Run from anywhere; it writes beside itself.

Each seed is the store file's bytes, then optionally "\n--wal--\n" and its "-wal" file's bytes.
Small pages keep the seeds small; the store reads any page size."""
import os
import sqlite3
import tempfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "PreferencesFile")
TABLE = """
CREATE TABLE IF NOT EXISTS prefs (
    key   TEXT NOT NULL PRIMARY KEY,
    kind  TEXT NOT NULL,
    value NOT NULL,
    CHECK (kind = 'int' AND typeof(value) = 'integer'
               AND value BETWEEN -2147483648 AND 2147483647
           OR kind = 'float' AND typeof(value) = 'real')
) WITHOUT ROWID"""
SEPARATOR = b"\n--wal--\n"


def store(path, keys=12, keep_wal=False):
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size = 512")
    db.execute("PRAGMA journal_mode = WAL")
    db.execute(TABLE)
    db.execute("PRAGMA application_id = 1330008656")
    db.execute("PRAGMA user_version = 1")
    for i in range(keys):
        db.execute("INSERT INTO prefs VALUES (?, 'int', ?)", ("LastFinished%d" % i, 20 + i))
    db.execute("INSERT INTO prefs VALUES ('Sensitivity', 'float', 2.0)")
    if keep_wal:
        wal = open(path + "-wal", "rb").read()
        main = open(path, "rb").read()
        db.close()
        return main, wal
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    return open(path, "rb").read(), None


def patched(data, offset, patch):
    return data[:offset] + patch + data[offset + len(patch):]


def garbled(path, old, new):
    db = sqlite3.connect(path, isolation_level=None)
    version = db.execute("PRAGMA schema_version").fetchone()[0]
    db.execute("PRAGMA writable_schema = ON")
    db.execute("UPDATE sqlite_schema SET sql = replace(sql, ?, ?) WHERE name = 'prefs'", (old, new))
    db.execute("PRAGMA schema_version = %d" % (version + 1))
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    return open(path, "rb").read()


def main():
    os.makedirs(HERE, exist_ok=True)
    seeds = {}
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "p.db")
        sound, _ = store(path)
        seeds["sound"] = sound
        os.remove(path)
        main_part, wal = store(path, keep_wal=True)
        seeds["with-wal"] = main_part + SEPARATOR + wal
        seeds["header-magic"] = patched(sound, 0, b"SQLite format 4")
        seeds["header-page-size"] = patched(sound, 16, b"\x00\x03")
        seeds["header-read-version"] = patched(sound, 19, b"\x03")
        seeds["header-write-version"] = patched(sound, 18, b"\x03")
        seeds["schema-format-5"] = patched(sound, 44, b"\x00\x00\x00\x05")
        seeds["damaged-page"] = sound[:-300] + b"\x5a" * 300
        seeds["truncated"] = sound[: len(sound) // 2]
        for name, old, new in [("garbled-table", "2147483647", "-5"),
                               ("unreadable-table", "CREATE TABLE", "CREATE TABEL")]:
            p = os.path.join(tmp, name + ".db")
            open(p, "wb").write(sound)
            seeds[name] = garbled(p, old, new)
        foreign = os.path.join(tmp, "foreign.db")
        db = sqlite3.connect(foreign)
        db.execute("CREATE TABLE scores (name TEXT, points INTEGER)")
        db.commit()
        db.close()
        seeds["foreign"] = open(foreign, "rb").read()
        seeds["newer-layout"] = patched(sound, 60, b"\x00\x00\x00\x02")  # user_version
        seeds["text"] = b"Level=3\nAudio=1\n"
        seeds["empty"] = b""
    for name, data in seeds.items():
        open(os.path.join(HERE, name), "wb").write(data)


if __name__ == "__main__":
    main()
