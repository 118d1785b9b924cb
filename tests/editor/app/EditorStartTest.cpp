// The editor's command line and the file classes it registers on closing.

#include "editor/app/EditorStart.h"
#include "editor/app/FileClasses.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ShellClasses.h"
#include "tests/editor/EditorScratch.h"
#include "widgets/Parameters.h"

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class EditorStartTest : public ::testing::Test {
protected:
    void Use(std::vector<std::string> argv)
    {
        // The own parser is switched off while the new vector is set and then on again, so
        // Parameters reads this vector from now on.
        Parameters::UseOwnParameterParser(false);
        Parameters::SetPlatformArguments(std::move(argv));
        Parameters::UseOwnParameterParser(true);
    }
    // Switching the own parser off again leaves later tests with the platform's arguments.
    void TearDown() override { Parameters::UseOwnParameterParser(false); }
};

std::string ReadFile(const std::string& name)
{
    // A missing file gives an empty string.
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(EditorStartTest, SwitchesChooseTheWay)
{
    // Both "/" and "-" start a switch, in either case and anywhere on the line: /S or -s plays, -b
    // with the show glued on or a bare -B makes a wallpaper, and the unknown /x changes nothing.
    const std::pair<std::vector<std::string>, EditorStart::TStartKind> cases[] = {
        {{"/opt/v/Vistelo"}, EditorStart::skEditor},
        {{"/opt/v/Vistelo", "show.vsf"}, EditorStart::skEditor},
        {{"/opt/v/Vistelo", "/x", "show.vsf"}, EditorStart::skEditor},
        {{"/opt/v/Vistelo", "/S", "show.vsf"}, EditorStart::skPlayer},
        {{"/opt/v/Vistelo", "show.vsf", "-s"}, EditorStart::skPlayer},
        {{"/opt/v/Vistelo", "-b/home/u/show.vsf"}, EditorStart::skWallpaper},
        {{"/opt/v/Vistelo", "-B"}, EditorStart::skWallpaper},
    };
    for (const auto& [argv, kind] : cases) {
        Use(argv);
        // The last argument names the failing case.
        EXPECT_EQ(EditorStart::StartKind(), kind) << argv.back();
    }
}

TEST_F(EditorStartTest, ThePlayerGetsOnlyTheShowAsAnArgumentVector)
{
    EditorScratch scratch;
    // A show path with a blank stays one argument; neither the editor's own
    // path nor the switch reaches the player, which plays its first argument.
    const std::string show = scratch.Path("Meine Bilder.vsf");
    // The show file must exist on disk before the player is started.
    std::ofstream(show) << "x";
    Use({"/opt/v/Vistelo", "/S", show});
    // The launch is not run; it lands in scratch.Launches.
    EditorStart::RunPlayerProgram(EditorStart::PlayerProgramName);
    ASSERT_EQ(scratch.Launches.size(), 1u);
    const ui::TLaunch& launch = scratch.Launches[0];
    // Exactly two arguments: the player's path and the show path with its blank intact.
    ASSERT_EQ(launch.Arguments.size(), 2u);
    EXPECT_EQ(std::filesystem::path(launch.Arguments[0]).filename(), "Rollavin");
    EXPECT_EQ(launch.Arguments[1], show);

    // The player path is the folder and the name joined as they stand: "/opt/v/" + "Rollavin".
    EXPECT_EQ(EditorStart::PlayerArguments("/opt/v/", "Rollavin"), (std::vector<std::string>{"/opt/v/Rollavin", show}));
    Use({"/opt/v/Vistelo", "-s"});
    // With only a switch and no show, the vector holds the player path alone.
    EXPECT_EQ(EditorStart::PlayerArguments("/opt/v/", "Rollavin"), std::vector<std::string>{"/opt/v/Rollavin"});
}

TEST(FileClasses, RegistryClassesFollowTheTable)
{
    EditorScratch scratch;
    // Writes the classes into the scratch registry set up by EditorScratch.
    FileClasses::RegisterRegistryClasses("/opt/v/Vistelo", "/opt/v/");
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    // Each key maps to its default value, and the backslashes separate the parts of a key path.
    // The three DefaultIcon entries take icons 0, 1 and 2 from the program file.
    const std::pair<const char*, const char*> expected[] = {
        {"\\.vsf", "VisteloFile"},
        {"\\.vsl", "VisteloListFile"},
        {"\\.HTMLPreset", "HTMLPreset"},
        {"\\HTMLPreset", "HTML-Einstellungen"},
        {"\\VisteloFile", "Vistelo"},
        {"\\VisteloFile\\Shell\\Open\\Command", "/opt/v/Vistelo \"%1\""},
        {"\\VisteloFile\\Shell\\Background", "Zufälliges Hintergrundbild"},
        {"\\VisteloFile\\Shell\\Background\\Command", "/opt/v/Vistelo \"-b%1\""},
        {"\\VisteloFile\\Shell\\Show", "Vistelo abspielen"},
        {"\\VisteloFile\\Shell\\Show\\Command", "/opt/v/Rollavin \"%1\""},
        {"\\VisteloListFile", "Vistelo-Liste"},
        {"\\VisteloListFile\\Shell\\Open", "Vistelo-Liste abspielen"},
        {"\\VisteloListFile\\Shell\\Open\\Command", "/opt/v/Rollavin \"%1\""},
        {"\\VisteloFile\\DefaultIcon", "/opt/v/Vistelo,0"},
        {"\\VisteloListFile\\DefaultIcon", "/opt/v/Vistelo,1"},
        {"\\HTMLPreset\\DefaultIcon", "/opt/v/Vistelo,2"},
    };
    // ClassKeys must produce exactly the 16 keys of the table, so an extra key would fail here
    // even though the loop only reads listed ones.
    EXPECT_EQ(FileClasses::ClassKeys("/opt/v/Vistelo", "/opt/v/").size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        // ASSERT stops at the first missing key, because reading a string from an unopened key
        // would only add noise.
        ASSERT_TRUE(registry.OpenKeyReadOnly(key)) << key;
        EXPECT_EQ(registry.ReadString(""), value) << key;
        registry.CloseKey();
    }
}

namespace {

// Output of a command, without its last line break.
std::string Output(const std::string& command)
{
    // Error output is merged in, so a tool's complaint shows up in the compared text.
    std::string out = testproc::Shell(command + " 2>&1").Output;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The desktop's tools the editor starts (the caches), run here to the end.
void RunLaunches(const EditorScratch& scratch)
{
    for (const ui::TLaunch& launch : scratch.Launches) {
        std::string command;
        for (const std::string& argument : launch.Arguments)
            command += "'" + argument + "' ";
        // The launches must have run to the end before xdg-mime is asked, or its caches would not
        // yet know the new types.
        ASSERT_TRUE(testproc::Shell(command + ">/dev/null 2>&1").Succeeded()) << command;
    }
}

// What xdg-mime names as the default of a type, on a desktop it knows
// nothing special of, for the scratch folders.
std::string DefaultOf(const std::string& mimeType)
{
    // The desktop variables are removed so xdg-mime takes its generic path and reads the scratch
    // XDG homes. XDG_DATA_DIRS is limited to /usr/share. Output is empty when no default exists.
    return Output("env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID "
                  "XDG_DATA_DIRS=/usr/share xdg-mime query default " +
                  mimeType);
}

// command -v prints an absolute path for a program found on PATH but a bare name for a builtin or
// alias, so only a result starting with '/' counts.
bool Installed(const char* program) { return Output(std::string("command -v ") + program).find('/') == 0; }

const std::string ProgramFolder = std::string(VISTELO_BIN_DIR_PATH) + "/";

} // namespace

TEST(FileClasses, ShowsOpenInTheEditorAndListsInThePlayer)
{
    if (!Installed("xdg-mime") || !Installed("desktop-file-validate") || !Installed("update-mime-database"))
        GTEST_SKIP() << "xdg-utils, desktop-file-utils or shared-mime-info is missing (scripts/install-deps.sh)";
    EditorScratch scratch;
    // The desktop checks that the programs of a default exist.
    const std::string program = VISTELO_PROGRAM;
    // Writes desktop entries, MIME types and icons under the scratch data home and the defaults
    // under the scratch config home, and queues the cache tools as launches.
    FileClasses::RegisterDesktopClasses(program, ProgramFolder, scratch.DataHome(), scratch.ConfigHome());
    RunLaunches(scratch);

    // Shows open in the editor and lists in the player. Presets get no default, so the query
    // prints nothing.
    EXPECT_EQ(DefaultOf("application/x-vistelo-show"), "vistelo.desktop");
    EXPECT_EQ(DefaultOf("application/x-vistelo-list"), "vistelo-rollavin.desktop");
    EXPECT_EQ(DefaultOf("application/x-vistelo-htmlpreset"), "") << "nothing opens a preset";

    const std::string editor = ui::DesktopEntryFile(scratch.DataHome(), "vistelo.desktop");
    const std::string player = ui::DesktopEntryFile(scratch.DataHome(), "vistelo-rollavin.desktop");
    // desktop-file-validate prints nothing for a valid entry; on failure the whole entry is shown.
    for (const std::string& entry : {editor, player})
        EXPECT_EQ(Output("desktop-file-validate '" + entry + "'"), "") << ReadFile(entry);
    // The editor's entry opens the show and offers playing it and a wallpaper of it.
    const std::string text = ReadFile(editor);
    const std::string rollavin = ProgramFolder + "Rollavin";
    // Each line is searched verbatim, trailing line break included, so "%f" must end the Exec
    // line.
    for (const std::string& line :
         {"Exec=" + program + " %f\n", std::string("Actions=Abspielen;Hintergrundbild;\n"),
          "[Desktop Action Abspielen]\nName=Vistelo abspielen\nExec=" + rollavin + " %f\n",
          "[Desktop Action Hintergrundbild]\nName=Zufälliges Hintergrundbild\nExec=" + program + " -b%f\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    EXPECT_NE(ReadFile(player).find("Exec=" + rollavin + " %f\n"), std::string::npos);

    // The shared MIME database knows the three types by their globs and names.
    const std::string globs = ReadFile(scratch.DataHome() + "mime/globs2");
    // globs2 stores each type and its pattern as "type:glob" after a weight, so only that part is
    // searched.
    for (const char* glob : {"application/x-vistelo-show:*.vsf", "application/x-vistelo-list:*.vsl",
                             "application/x-vistelo-htmlpreset:*.htmlpreset"})
        EXPECT_NE(globs.find(glob), std::string::npos) << glob << "\nin\n" << globs;
    EXPECT_NE(ReadFile(scratch.DataHome() + "mime/application/x-vistelo-htmlpreset.xml").find("HTML-Einstellungen"),
              std::string::npos);

    // Every icon the entries and types name is in the user's hicolor theme,
    // a picture of its size with a transparent ground.
    const std::string theme = scratch.DataHome() + "icons/hicolor/";
    // Five icons in three sizes give 15 files. identify must report the exact size, and the alpha
    // of the top-left pixel must be 0.
    for (const char* icon : {"apps/vistelo", "apps/vistelo-rollavin", "mimetypes/application-x-vistelo-show",
                             "mimetypes/application-x-vistelo-list", "mimetypes/application-x-vistelo-htmlpreset"})
        for (int size : {16, 48, 128}) {
            const std::string file = theme + std::to_string(size) + "x" + std::to_string(size) + "/" + icon + ".png";
            EXPECT_EQ(Output("identify -format '%w %h' '" + file + "'"),
                      std::to_string(size) + " " + std::to_string(size))
                << file;
            EXPECT_EQ(Output("convert '" + file + "' -format '%[fx:p{0,0}.a]' info:"), "0") << file;
        }
}

TEST(FileClasses, AUsersOwnDefaultIsKept)
{
    if (!Installed("xdg-mime"))
        GTEST_SKIP() << "xdg-utils is missing (scripts/install-deps.sh)";
    EditorScratch scratch;
    std::filesystem::create_directories(scratch.ConfigHome());
    std::filesystem::create_directories(scratch.DataHome() + "applications");
    std::ofstream(scratch.DataHome() + "applications/mein-editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Mein Editor\nExec=/bin/true %f\n";
    const std::string list = scratch.ConfigHome() + "mimeapps.list";
    // A default the user already chose for shows, next to an unrelated section that must survive
    // as it is.
    std::ofstream(list) << "[Added Associations]\nimage/png=viewer.desktop;\n\n"
                           "[Default Applications]\napplication/x-vistelo-show=mein-editor.desktop;\n";
    FileClasses::RegisterDesktopClasses("/opt/v/Vistelo", ProgramFolder, scratch.DataHome(), scratch.ConfigHome());

    EXPECT_EQ(DefaultOf("application/x-vistelo-show"), "mein-editor.desktop");
    EXPECT_EQ(DefaultOf("application/x-vistelo-list"), "vistelo-rollavin.desktop");
    // The file is only appended to: the user's sections stay byte for byte, and the list default
    // is added at the end of [Default Applications] while the show default is not overwritten.
    EXPECT_EQ(ReadFile(list),
              "[Added Associations]\nimage/png=viewer.desktop;\n\n"
              "[Default Applications]\napplication/x-vistelo-show=mein-editor.desktop;\n"
              "application/x-vistelo-list=vistelo-rollavin.desktop;\n");
}
