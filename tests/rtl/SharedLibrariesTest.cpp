/*
 * Tests how the library collector works out which shared objects a set of files needs. It covers
 * expanding run paths, reading the loader's configuration, and CollectLibraries following needed
 * names through folders in the loader's order. The LibraryClosureTest fixture writes made-up ELF
 * files with ElfBuilder under a per-process temporary folder and removes it afterwards. A closure
 * reports Found as name to path, Missing as a need with its needing file, and Refused as a file
 * with its ELF refusal reason.
 */
#include "platform/rtl/SharedLibraries.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/ElfBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace rtl;
using elftest::ElfSpec;

TEST(LibraryRunPaths, OriginStandsForTheFilesFolderAndOtherVariablesAreDropped)
{
    struct Case {
        const char* RunPath;
        std::vector<std::string> Expected;
    };
    // Both forms of the origin variable expand. A repeated folder is kept once, in its first
    // place, and entries with other variables are dropped whole. "$ORIGINAL" is not the origin
    // variable, so that entry is dropped too; "/a//" loses its trailing slashes, and empty entries
    // give nothing.
    const Case cases[] = {
        {"$ORIGIN", {"/cd/Player"}},
        {"${ORIGIN}/lib:$ORIGIN/../lib", {"/cd/Player/lib", "/cd/Player/../lib"}},
        {"$ORIGIN:/usr/lib:$ORIGIN", {"/cd/Player", "/usr/lib"}},
        {"$LIB/x:$PLATFORM:/opt", {"/opt"}},
        {"$ORIGINAL:/a//", {"/a"}},
        {"::", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.RunPath);
        EXPECT_EQ(RunPathFolders(c.RunPath, "/cd/Player"), c.Expected);
    }
    // The origin is substituted once, so a literal "$ORIGIN" inside the folder name stays as it
    // is.
    EXPECT_EQ(RunPathFolders("$ORIGIN/lib", "/tmp/a$ORIGIN"), std::vector<std::string>{"/tmp/a$ORIGIN/lib"})
        << "a folder's own name is not expanded again";
}

TEST(LibraryRunPaths, TheLoadersConfigurationNamesFoldersAndIncludesOthers)
{
    // Contents of the files matched by each include pattern; the lookup below returns an empty
    // list for any other pattern, since map indexing inserts one.
    std::map<std::string, std::vector<std::string>> files = {
        {"/etc/ld.so.conf.d/*.conf",
         {"# multiarch\n/lib/x86_64-linux-gnu\n/usr/lib/x86_64-linux-gnu\n",
          "/usr/local/lib, /opt/a:/opt/b=libc6\nhwcap 0 nosegneg\n"}},
    };
    // Leading blanks and trailing comments are stripped, blank lines are skipped, and a relative
    // folder is ignored.
    const std::string text = "include /etc/ld.so.conf.d/*.conf\n  /usr/lib/extra # trailing\n\nrelative/ignored\n";
    const std::vector<std::string> folders = FoldersOfLoaderConfig(
        text, [&](const std::string& pattern) { return files[pattern]; });
    // Included folders take the place of the include line, ahead of /usr/lib/extra. Commas, blanks
    // and colons separate folders, "=libc6" is cut off, and the hwcap line gives nothing.
    EXPECT_EQ(folders,
              (std::vector<std::string>{"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/usr/local/lib",
                                        "/opt/a", "/opt/b", "/usr/lib/extra"}));

    // A file including itself, many times over, ends.
    int asked = 0;
    // Each of the sixteen includes returns this same text again, so only a guard against repeated
    // includes lets the call end.
    const std::string loop = "/loop\ninclude a a a a a a a a a a a a a a a a\n";
    const std::vector<std::string> once = FoldersOfLoaderConfig(loop, [&](const std::string&) {
        ++asked;
        return std::vector<std::string>{loop};
    });
    EXPECT_EQ(once, std::vector<std::string>{"/loop"});
    // The callback count bounds the work, showing that the includes did not multiply without end.
    EXPECT_LT(asked, 1000);
}

// A tree of made-up libraries in a folder of its own.
class LibraryClosureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the process id and cleared first, so leftovers of an earlier run cannot
        // change the results.
        root_ = fs::temp_directory_path() / ("vistelo_libs_" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    // Writes the ELF file under the root, creating its folders first, and returns its full path.
    std::string Make(const std::string& name, ElfSpec spec)
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        elftest::WriteElf(Path(name), spec);
        return Path(name);
    }

    static ElfSpec Needing(std::vector<std::string> needed)
    {
        ElfSpec spec;
        spec.Needed = std::move(needed);
        return spec;
    }

    // As a map, comparisons ignore the order in which libraries were found.
    static std::map<std::string, std::string> Found(const LibraryClosure& closure)
    {
        return {closure.Found.begin(), closure.Found.end()};
    }

    fs::path root_;
};

TEST_F(LibraryClosureTest, TheProgramsOldRunPathServesLibrariesWithoutOneOfTheirOwn)
{
    ElfSpec program = Needing({"libtoolkit.so.6", "libown.so"});
    program.Type = 2;
    // An old-style run path on the program, which also serves libraries that have no run path of
    // their own.
    program.RPath = "$ORIGIN";
    const std::string player = Make("cd/Rollavin", program);
    ElfSpec own = Needing({"libicu.so.72"});
    // libown has its own new-style run path, so it finds libicu beside itself.
    own.RunPath = "$ORIGIN";
    Make("cd/libown.so", own);
    // The toolkit has no run path and finds libicu only through the program's; libc.so.6 is left
    // to the predicate below.
    Make("cd/libtoolkit.so.6", Needing({"libicu.so.72", "libc.so.6"}));
    Make("cd/libicu.so.72", {});
    // Needed only by a library with a run path of its own, which turns the
    // program's off: the loader does not find it beside the program.
    ElfSpec closed = Needing({"libhidden.so.1"});
    closed.RunPath = "/nowhere";
    Make("cd/libclosed.so", closed);
    Make("cd/libhidden.so.1", {});

    // Starts from the program and libclosed, with the program given as the owner of the old-style
    // run path. The predicate marks libc.so.6 as one to leave out, so it appears neither in Found
    // nor in Missing.
    const LibraryClosure closure = CollectLibraries({player, Path("cd/libclosed.so")}, {}, player, {},
                                                    [](const std::string& name) { return name == "libc.so.6"; });
    EXPECT_EQ(Found(closure),
              (std::map<std::string, std::string>{{"libtoolkit.so.6", Path("cd/libtoolkit.so.6")},
                                                  {"libown.so", Path("cd/libown.so")},
                                                  {"libicu.so.72", Path("cd/libicu.so.72")}}));
    // libhidden is missing for libclosed alone, since libclosed's own run path turns the program's
    // off.
    ASSERT_EQ(closure.Missing.size(), 1u) << "what is kept out is not missing";
    EXPECT_EQ(closure.Missing[0].Name, "libhidden.so.1");
    EXPECT_EQ(closure.Missing[0].NeededBy, Path("cd/libclosed.so"));
    EXPECT_TRUE(closure.Refused.empty());

    // Without the program's run path the toolkit's own needs are not met.
    const LibraryClosure alone = CollectLibraries({player}, {}, "", {}, [](const std::string&) { return false; });
    std::vector<std::string> missing;
    for (const LibraryNeed& need : alone.Missing)
        missing.push_back(need.Name);
    EXPECT_EQ(missing, (std::vector<std::string>{"libicu.so.72", "libc.so.6"}))
        << "the toolkit finds what it needs only through the program's run path";
}

TEST_F(LibraryClosureTest, FoldersAreSearchedInTheLoadersOrderPassingOverOtherKinds)
{
    ElfSpec needer = Needing({"libx.so.1"});
    // An absolute run path, searched after the environment folders and before the system folders.
    needer.RunPath = Path("runpath");
    const std::string file = Make("needer.so", needer);
    ElfSpec other = {};
    // A 32-bit i386 file differs in kind from the 64-bit needer, so the search passes over it.
    other.Is64Bit = false;
    other.Machine = elftest::MachineI386;
    Make("environment/libx.so.1", other); // another kind: passed over
    Make("runpath/libx.so.1", {});
    Make("system/libx.so.1", {});
    LibrarySearch search;
    search.EnvironmentFolders = {Path("environment")};
    search.SystemFolders = {Path("system")};
    auto none = [](const std::string&) { return false; };

    // The environment copy is of the wrong kind, so the run path's copy is taken.
    EXPECT_EQ(Found(CollectLibraries({file}, {}, "", search, none))["libx.so.1"], Path("runpath/libx.so.1"));
    // Replacing it with a file of the right kind lets the environment folder win.
    Make("environment/libx.so.1", {});
    EXPECT_EQ(Found(CollectLibraries({file}, {}, "", search, none))["libx.so.1"], Path("environment/libx.so.1"))
        << "the environment comes before the file's run path";
    fs::remove_all(Path("environment"));
    fs::remove_all(Path("runpath"));
    // With both earlier folders gone, the system folder is the last one left.
    EXPECT_EQ(Found(CollectLibraries({file}, {}, "", search, none))["libx.so.1"], Path("system/libx.so.1"));
}

TEST_F(LibraryClosureTest, LibrariesOpenedByNameAndBrokenOnesAreReported)
{
    ElfSpec media = Needing({});
    media.RunPath = "$ORIGIN";
    const std::string opener = Make("player/libmedia.so", media);
    ElfSpec sound = Needing({"libdecoder.so.1"});
    sound.RunPath = "$ORIGIN";
    Make("player/libsound.so.0", sound);
    Make("player/libdecoder.so.1", {});
    fs::create_directories(Path("player"));
    // The literal is split so that the hex escape \x7f cannot take the following E as a further
    // hex digit. The file starts with the ELF mark and header bytes, then stops.
    std::ofstream(Path("player/libbroken.so.2"), std::ios::binary) << "\x7f"
                                                                      "ELF\x02\x01\x01 and then nothing";

    // Each pair names a library opened by name and the file that opens it; they are searched
    // through the opener's run path.
    const LibraryClosure closure = CollectLibraries({opener}, {{"libsound.so.0", opener}, {"libbroken.so.2", opener}},
                                                    "", {}, [](const std::string&) { return false; });
    EXPECT_EQ(Found(closure).count("libdecoder.so.1"), 1u) << "what an opened library needs comes too";
    // The damaged file, reached by name, counts as missing rather than found.
    ASSERT_EQ(closure.Missing.size(), 1u) << "a damaged file is no library to take";
    EXPECT_EQ(closure.Missing[0].Name, "libbroken.so.2");

    // Given directly as a starting file, the damaged file is refused as truncated instead.
    const LibraryClosure refused = CollectLibraries({Path("player/libbroken.so.2")}, {}, "", {},
                                                    [](const std::string&) { return false; });
    ASSERT_EQ(refused.Refused.size(), 1u);
    EXPECT_EQ(refused.Refused[0].second, erTruncated);
}

} // namespace
