#pragma once

// Folder trees whose scan order is easy to get wrong, with the rows and notes today's scan
// gives for them, for the window's scan and fennaway-extract -r alike. Standard C++ only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fennaway::testing {

struct TrickyTree {
    std::string name;
    // Files, folders (ending with "/") and links ("name -> target"), made in this order;
    // "many/" makes kManyFiles files in that folder, more than one listing batch holds.
    std::vector<std::string> entries;
    std::vector<std::string> locked; // folders nobody may list
    // The files listed for "*.jpg", in order; "many/" stands for that folder's files.
    std::vector<std::string> rows;
    // What -r names on standard error, in order: a path, then why (":" alone: the folder).
    std::vector<std::string> notes;
};

inline constexpr int kManyFiles = 1400;

// The names of the files in "many/", in the order the scan lists them.
inline std::vector<std::string> ManyNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kManyFiles; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        names.push_back(number + std::string(195, 'n') + ".jpg");
    }
    return names;
}

inline std::vector<std::string> ExpandedRows(const TrickyTree& tree) {
    std::vector<std::string> rows;
    for (const std::string& row : tree.rows) {
        if (row != "many/") {
            rows.push_back(row);
            continue;
        }
        for (const std::string& name : ManyNames())
            rows.push_back("many/" + name);
    }
    return rows;
}

// `parent` is where the trees are made: the 260-character tree's names depend on its length.
inline std::vector<TrickyTree> TrickyTrees(const std::string& parent) {
    const std::string notUtf8 = ": file left out: its name is not valid UTF-8";
    const std::string unsafe = ": folder left out: its name holds control characters, \"?\" or "
                               "bytes that are not UTF-8";
    const std::string refused = ": folder not read: Permission denied";
    const std::string atLimit = ": sub-folders left out: its path reaches 260 characters";
    // Folders whose path, with its separator, has 260 characters, and one of 259.
    const std::size_t at260 = 260 - (parent + "/limit").size() - 2;
    const std::string deep(at260, 'd'), leaf(at260, 'e'), near(at260 - 1, 'n');
    return {
        {"levels",
         {"top.jpg", "top.JPG.txt", "b/b.Jpg", "b/d/deep.jpg", "b/d/e/deeper.jpg", "c/c.JPG",
          "c/f/f.jpg", "a/", "empty/", "B/B.jpg"},
         {},
         {"top.jpg", "B/B.jpg", "b/b.Jpg", "c/c.JPG", "b/d/deep.jpg", "c/f/f.jpg",
          "b/d/e/deeper.jpg"},
         {}},
        {"links",
         {"r/r.jpg", "r/sub/s.jpg", "a -> r", "b/b.jpg", "z -> b", "b/up -> ..", "b/self -> .",
          "b/loop -> ../b", "x/y/deep/d.jpg", "l -> x/y/deep", "q/inner/i.jpg",
          "p/toq -> ../q/inner"},
         {},
         // The first path in the scan's order wins: a link met before the folder's own path
         // (a, l, p/toq), or the folder's own path met before a link (b before z).
         {"a/r.jpg", "b/b.jpg", "l/d.jpg", "a/sub/s.jpg", "p/toq/i.jpg"},
         {}},
        {"names",
         {"tab\tname/x.jpg", "bad\xff.jpg", "bad\xff/x.jpg", ".hidden/x.jpg", "~tilde/x.jpg",
          "~lock.jpg", ".writable.jpg", "why?/x.jpg", "ok/c1\xc2\x85/x.jpg", "ok/o.jpg",
          "ok/z\xfe.jpg", "z\xff.jpg"},
         {},
         {".hidden/x.jpg", "ok/o.jpg", "~tilde/x.jpg"},
         // The walk's notes level by level, then each folder's files as they are listed.
         {"bad\xff" + unsafe, "tab\\tname" + unsafe, "why?" + unsafe, "ok/c1\xc2\x85" + unsafe,
          "bad\xff.jpg" + notUtf8, "z\xff.jpg" + notUtf8, "ok/z\xfe.jpg" + notUtf8}},
        {"refused",
         {"a.jpg", "locked/x.jpg", "locked/deeper/y.jpg", "open/z.jpg", "m/m.jpg",
          "m/n/locked2/q.jpg", "m/n/n.jpg"},
         {"locked", "m/n/locked2"},
         {"a.jpg", "m/m.jpg", "open/z.jpg", "m/n/n.jpg"},
         {"locked" + refused, "m/n/locked2" + refused}},
        {"many",
         {"top.jpg", "a/a.jpg", "many/", "many/sub/s.jpg"},
         {},
         {"top.jpg", "a/a.jpg", "many/", "many/sub/s.jpg"},
         {}},
        {"empty", {}, {}, {}, {}},
        {"limit",
         {deep + "/f.jpg", deep + "/s/g.jpg", leaf + "/f.jpg", near + "/s/g.jpg"},
         {},
         {deep + "/f.jpg", leaf + "/f.jpg", near + "/s/g.jpg"},
         {deep + atLimit}},
    };
}

// Makes `tree` in `root`, its files 100 bytes each, readable by every user; its locked folders
// are left open until LockFolders.
inline void MakeTrickyTree(const std::filesystem::path& root, const TrickyTree& tree) {
    namespace fs = std::filesystem;
    fs::create_directories(root);
    fs::permissions(root, fs::perms(0755));
    const auto file = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    };
    for (const std::string& entry : tree.entries) {
        if (const auto arrow = entry.find(" -> "); arrow != std::string::npos) {
            const fs::path link = root / entry.substr(0, arrow);
            fs::create_directories(link.parent_path());
            fs::create_directory_symlink(entry.substr(arrow + 4), link);
        } else if (entry == "many/") {
            for (const std::string& name : ManyNames())
                file(root / "many" / name);
        } else if (entry.ends_with('/')) {
            fs::create_directories(root / entry);
        } else {
            file(root / entry);
        }
    }
    for (const std::string& entry : tree.entries) {
        if (entry.starts_with(".writable"))
            fs::permissions(root / entry, fs::perms(0666));
    }
}

inline void LockFolders(const std::filesystem::path& root, const TrickyTree& tree, bool locked) {
    for (const std::string& folder : tree.locked)
        ::chmod((root / folder).c_str(), locked ? 0 : 0755);
}

} // namespace fennaway::testing
