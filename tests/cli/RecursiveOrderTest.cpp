// fennaway-extract -r over trees whose scan order is easy to get wrong: the rows and the notes
// on standard error come in the scan's order, whichever folder's reading ends first.

#include "ExtractCliFixture.h"
#include "support/TrickyTrees.h"

#include <unistd.h>

namespace extractcli {
namespace {

TEST_F(ExtractCli, RecursiveKeepsTheScanOrderOnTrickyTrees) {
    namespace fs = std::filesystem;
    if (geteuid() == 0) // root opens any folder: run the program as nobody
        runAs_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    fs::permissions(dir_.Path(), fs::perms(0755));
    for (const fennaway::testing::TrickyTree& tree :
         fennaway::testing::TrickyTrees(dir_.Path().string())) {
        SCOPED_TRACE(tree.name);
        const fs::path root = dir_.Path() / tree.name;
        fennaway::testing::MakeTrickyTree(root, tree);
        fennaway::testing::LockFolders(root, tree, true);
        const Result r = Run({"-r", "--ext", "jpg", "--no-ini", root.string()});
        fennaway::testing::LockFolders(root, tree, false);

        std::string out, err;
        bool refused = false;
        for (const std::string& file : fennaway::testing::ExpandedRows(tree))
            out += "FILE\t" + root.string() + "/" + file + "\n\tFile is not in EXIF format.\n";
        for (const std::string& line : tree.notes) {
            err += "fennaway-extract: " + root.string() + (line.starts_with(':') ? "" : "/") +
                   line + "\n";
            refused = refused || line.find(": folder not read: ") != std::string::npos;
        }
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.status, refused ? 1 : 0);
    }
}

} // namespace
} // namespace extractcli
