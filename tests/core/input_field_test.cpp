// What the start dialog's 30-character input field shows for a file the
// program chose, and which file a run then loads.
#include <gtest/gtest.h>

#include <filesystem>

#include "run/run.h"
#include "scratch.h"

namespace kaldora {
namespace {

using testing::ScratchDir;

TEST(InputField, BareNameInTheCurrentFolderElseThePathCutToFit) {
    ScratchDir dir("field");
    std::filesystem::create_directories(dir.path() / "sub");
    std::filesystem::create_directory_symlink(dir.path() / "sub", dir.path() / "link");
    const std::string cwd = (dir.path() / "sub").string();
    struct {
        std::string path, shown;
    } cases[] = {
        {cwd + "/NET1.GNP", "NET1.GNP"},      // the case stays
        {dir / "link/NET1.GNP", "NET1.GNP"},  // the same folder by another name
        {"/w/NET1.GNP", "/w/NET1.GNP"},
        {"/a/long/folder/name/with/more/in/it/WATER1.GNP", ".../with/more/in/it/WATER1.GNP"},
    };
    for (const auto& c : cases) {
        const std::string shown = InputFieldText(c.path, cwd);
        EXPECT_LE(shown.size(), 30u) << c.path;
        EXPECT_EQ(shown, c.shown) << c.path;
    }
    TTransferBuffer b;
    ProposeInputFile(b, "/w/CASE.INP", cwd);
    EXPECT_EQ(b.Inputfile, "/w/CASE.INP");
    EXPECT_EQ(b.InputPath, "/w/CASE.INP");
    EXPECT_EQ(b.RBInteger, 1);
    EXPECT_EQ(b.RBZuiver, 0);
}

}  // namespace
}  // namespace kaldora
